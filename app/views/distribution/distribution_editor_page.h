#pragma once
// Reopening a saved distribution: empties the distribution draft, fills it with the saved customers and lines, and
// gives its place to the editor in "Modifier" mode; says why when it cannot, with "Réessayer".

#include "app/models/distribution.h"

#include <QWidget>

namespace ui {
class AsyncValueView;
}

class DistributionEditorPage : public QWidget
{
    Q_OBJECT

public:
    explicit DistributionEditorPage(Distribution distribution, QWidget *parent = nullptr);

private:
    void _initializeEditor();
    void showState();

    Distribution _distribution;
    bool isLoading = true;
    std::optional<QString> errorMessage;
    ui::AsyncValueView *_body;
};
