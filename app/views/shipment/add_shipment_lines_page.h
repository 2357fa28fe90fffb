#pragma once
// Lines added to a recorded shipment: catalogue articles gathered in the shipment cart through a quantity sheet,
// and customers' parcels typed in place, sent together as one request.

#include "app/models/article.h"
#include "app/models/shipment.h"
#include "app/views/shipment/add_shipment_recap_page.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QVBoxLayout;
namespace ui {
class AsyncValueView;
class Button;
class SearchField;
} // namespace ui

/** Pushed by the shipment detail with the shipment; popped with true once the server took the lines. It empties
    the shipment cart when it opens, so that it never sends lines left over from an unsaved new shipment. */
class AddShipmentLinesPage : public QWidget
{
    Q_OBJECT

public:
    explicit AddShipmentLinesPage(Shipment shipment, QWidget *parent = nullptr);
    ~AddShipmentLinesPage() override;

    int tabIndex() const { return _tabIndex; }
    QString query() const { return _query; }

private:
    QWidget *buildBar();
    QWidget *buildArticlesTab();
    QWidget *buildParcelsTab();
    QWidget *buildBottomBar();
    void setTab(int index);
    void showArticles();
    void showParcels();
    void showCount();
    QCoro::Task<> _editArticle(Article article);
    void _addParcel();
    void _removeParcel(const ParcelDraft *draft);
    QCoro::Task<> _pickParcelCustomer(const ParcelDraft *draft);
    /** The save of the lines (saveLines), which never leaves the button busy after a fault. */
    QCoro::Task<> _save();
    QCoro::Task<> saveLines();

    Shipment shipment;
    QString _query;
    std::vector<std::unique_ptr<ParcelDraft>> parcels;
    bool isSaving = false;
    int _tabIndex = 0;

    QList<QWidget *> _tabButtons;
    QStackedWidget *_tabs;
    ui::AsyncValueView *_articlesArea;
    ui::SearchField *_searchController;
    QListView *_articleList;
    QLabel *_noMatch;
    QLabel *_noParcel;
    QVBoxLayout *_parcelColumn;
    QLabel *_count;
    ui::Button *_saveButton;
};
