#pragma once
// What the shop's screen tests share: the back end's shop signed in (company 1, its two products and two
// categories), a window, and the steps a user takes there.

#include "app/models/user.h"
#include "app/services/bases/base_service.h"
#include "app/views/master_app.h"
#include "platform/ui/overlay.h"
#include "views/screen_testing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace shoptesting {

struct SignedInShop
{
    explicit SignedInShop(QSize windowSize) : window(windowSize) { }
    ~SignedInShop()
    {
        ui::Overlay::closeAll(window.window.get());
        uitesting::settle();
    }

    template<class T = QWidget> T *find(const QString &name) const
    {
        return uitesting::findOrFail<T>(window.window.get(), name);
    }
    void click(QWidget *widget) const
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        uitesting::settle();
    }
    void click(const QString &name) const { click(find(name)); }
    QString text(const QString &name) const
    {
        auto *label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    /** Replaces the line edit's text by typing; an empty text empties it. */
    void type(const QString &name, const QString &text) const
    {
        auto *edit = find<QLineEdit>(name);
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeInto(edit, text);
    }
    /** Types the text key by key; a letter outside ASCII ("è") is sent as the text of an unnamed key. */
    static void typeInto(QWidget *widget, const QString &text)
    {
        for (const QChar letter : text)
            if (letter.unicode() < 0x80)
                QTest::keyClick(widget, letter.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    }
    /** The main screen, on its "Shop" tab. */
    MasterApp *openShopTab()
    {
        auto *master = new MasterApp;
        window.stack->replaceAll(master);
        uitesting::settle();
        for (auto *button : master->findChildren<QAbstractButton *>(QStringLiteral("navDestination")))
            if (button->text() == QStringLiteral("Shop") && button->isVisible())
                click(button);
        return master;
    }
    /** The method and path of every request received since the given one. */
    QStringList requestsFrom(qsizetype first) const
    {
        QStringList lines;
        const QList<FakeRequest> &requests = server.backend.requests();
        for (qsizetype at = first; at < requests.size(); ++at)
            lines << QString::fromLatin1(requests[at].method) + u' ' + requests[at].path;
        return lines;
    }

    screentesting::Backend server;
    screentesting::Window window;
};

} // namespace shoptesting
