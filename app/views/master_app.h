#pragma once
// The shell a signed-in user works in: five tabs kept alive side by side ("Accueil", "Chargments",
// "Répartition", "Shop", "Finances"), the selected one shown, and a navigation whose form follows the width
// of the window: a bottom bar under 600 logical pixels, a side rail from 600, with the labels beside the icons
// above 840.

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
    /** The screen of the tab at the index (0 to 4); the same instance for as long as the shell lives. */
    QWidget *page(int index) const;

    /** Widths from which the navigation changes form. */
    static constexpr int railFromWidth = 600;
    static constexpr int extendedRailAboveWidth = 840;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /** One tab: its label, its icons and its screen, made once. */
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

    int _selected = 0;
    QList<NavItem> _items;
    QStackedLayout *_pages;
    QWidget *_rail;
    QFrame *_divider;
    QWidget *_bottomBar;
};
