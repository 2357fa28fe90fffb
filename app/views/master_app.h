#pragma once
// The shell a signed-in user works in: five tabs kept alive side by side ("Accueil", "Chargments",
// "Répartition", "Shop", "Finances"), the selected one shown, and a navigation whose form follows the width
// of the window: a bottom bar under 600 logical pixels, a side rail from 600, with the labels beside the icons
// above 840.
//
// The lists the tabs show start loading together as the shell is made; the five screens are made one per turn of
// the event loop after that, the shown tab's first, so that making them never holds the window for long.

#include <QList>
#include <QString>
#include <QWidget>

class QFrame;
class QStackedLayout;

class MasterApp : public QWidget
{
    Q_OBJECT

public:
    explicit MasterApp(QWidget *parent = nullptr);

    int selectedIndex() const { return _selected; }
    /** The screen of the tab at the index (0 to 4), the same instance for as long as the shell lives; nullptr until
        it is made (see allPagesMade). */
    QWidget *page(int index) const;
    /** True once the five screens are made. */
    bool hasAllPages() const;

    /** Widths from which the navigation changes form. */
    static constexpr int railFromWidth = 600;
    static constexpr int extendedRailAboveWidth = 840;

Q_SIGNALS:
    /** Once, when the last of the five screens has been made. */
    void allPagesMade();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /** One tab: its label, its icons and its screen, made once (nullptr until then). */
    struct NavItem
    {
        QString label;
        QString icon;
        QString selectedIcon;
        QWidget *page;
    };

    /** Makes the tab at the index the selected one; the handler of both navigations and of the dashboard's
        "Voir tout". */
    void _onDestinationSelected(int index);
    void applyWidth();
    /** Makes the next screen not made yet, the shown tab's first, and asks for the one after on a later turn. */
    void makeNextPage();
    /** Makes the screen of the tab at the index and puts it in its place. */
    void makePage(int index);

    int _selected = 0;
    QList<NavItem> _items;
    /// Where each tab's screen stands once made, in the tabs' order.
    QList<QWidget *> _places;
    QStackedLayout *_pages;
    QWidget *_rail;
    QFrame *_divider;
    QWidget *_bottomBar;
};
