#include "app/main.h"

#include "platform/ui/icon_label.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

QWidget *appMain()
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    ui::applyTheme(*application);

    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("root"));
    auto *layout = new QVBoxLayout(root);
    layout->addStretch();
    auto *logo = new ui::IconLabel(QStringLiteral("local_shipping"), ui::color::brandGreen, 96);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Tramelo"));
    title->setFont(ui::font(32, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addStretch();
    return root;
}
