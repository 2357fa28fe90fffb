/*
 * Shows the signed-in user's account: a profile header, personal and company cards, and rows to
 * change the password or sign out. The page keeps no user of its own. It watches userProvider, and
 * build turns the provider's state into a newly built widget tree or the empty, loading or error
 * view of the body. The refresh button, the retry and the pull gesture all run refreshUserTask,
 * which only asks the provider to fetch; the new data reaches the page through the watch.
 */
#include "app/views/account/account_page.h"

#include "app/models/company.h"
#include "app/providers/user_provider.h"
#include "app/views/account/change_password_page.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/sign_out.h"
#include "app/views/routes.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** The circle of the profile header: the initials in white on the brand green. */
class InitialsDisc : public QLabel
{
public:
    explicit InitialsDisc(const QString &initials) : QLabel(initials)
    {
        setObjectName(u"initials"_s);
        // The text comes from the user's name, so it is fixed as plain text and QLabel does not
        // try to detect markup in it.
        setTextFormat(Qt::PlainText);
        setFont(ui::font(24, QFont::Bold));
        ui::setTone(this, ui::Tone::White);
        setAlignment(Qt::AlignCenter);
        // The disc fills the label's whole rectangle, so the two sides must stay equal; 64 by 48
        // would give an oval.
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before QLabel paints: Qt allows one active painter
            // on a widget at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ui::color::brandGreen);
            painter.drawEllipse(QRectF(rect()));
        }
        // Called last so that the initials land on top of the disc.
        QLabel::paintEvent(event);
    }
};

/** One row of information: the icon in a small grey square, the label above the value. */
QWidget *infoTile(const QString &icon, const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(14);
    // Aligned to the top so that the icon stays beside the label when the value wraps onto a
    // second line.
    layout->addWidget(ui::iconTile(icon), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(ui::text(label, ui::textStyle::small, ui::Tone::Grey));
    QLabel *shown = ui::text(value, 15, QFont::DemiBold, ui::Tone::Ink);
    // The name is built from the label, so it is not unique on the page: both cards have an
    // "info:Nom", an "info:Email" and an "info:Téléphone".
    shown->setObjectName(u"info:"_s + label);
    shown->setWordWrap(true);
    // Caps the value at two lines and 2 pixels: a line spacing of 20 gives 42. Longer values are
    // cut off. The metrics come from the label's own font, so a font change has to come before
    // this line.
    shown->setMaximumHeight(QFontMetrics(shown->font()).lineSpacing() * 2 + 2);
    column->addWidget(shown);
    layout->addLayout(column, 1);
    return row;
}

/** A row that answers a tap as a whole. */
class TapRow : public QFrame
{
public:
    explicit TapRow(std::function<void()> onTap) : _onTap(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release, with the left button and inside the row, so a press that is
        // dragged off the row before release does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onTap();
    }

private:
    // Must hold a callable, since it is called without a test and an empty std::function throws.
    std::function<void()> _onTap;
};

/** An action row: the icon, the title over the grey subtitle, a chevron; red for the sign-out. */
QFrame *actionTile(const QString &icon, const QString &title, const QString &subtitle, ui::Tone tone,
    const QString &objectName, std::function<void()> onTap)
{
    auto *row = new TapRow(std::move(onTap));
    row->setObjectName(objectName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(14);
    // The tone colours this icon and the title; the subtitle and the chevron stay grey whatever
    // the tone.
    layout->addWidget(new ui::IconLabel(icon, ui::toneColor(tone), 22));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(ui::text(title, ui::textStyle::emphasis, tone));
    column->addWidget(ui::text(subtitle, ui::textStyle::small, ui::Tone::Grey));
    layout->addLayout(column, 1);
    layout->addWidget(new ui::IconLabel(u"chevron_right"_s, ui::color::grey, 22));
    return row;
}

/** Reloads the user; completes once the holder holds the answer. */
QCoro::Task<> refreshUserTask()
{
    // No exception leaves this task: a fault is logged and the task completes normally, which
    // matters because the button and the retry drop the task and would never see the fault.
    try {
        co_await userProvider().fetchUser();
    } catch (...) {
        qWarning("the user could not be reloaded");
    }
}

} // namespace

QString AccountPage::valueOrDash(const std::optional<QString> &value)
{
    if (value && !value->trimmed().isEmpty())
        return value->trimmed();
    return u"Non renseigné"_s;
}

QString AccountPage::displayName(const User &user)
{
    // The first candidate that is not blank wins: name, then first name, then username. The
    // username is wrapped because the braced list needs a single element type.
    for (const std::optional<QString> &candidate : {user.name, user.firstName, std::optional(user.username)})
        if (candidate && !candidate->trimmed().isEmpty())
            return candidate->trimmed();
    return u"Utilisateur"_s;
}

QString AccountPage::initials(const User &user)
{
    // Works on the displayed name, so the disc and the header text agree; a user with no usable
    // name shows "Utilisateur" and gets "U".
    const QString name = displayName(user).trimmed();
    if (name.isEmpty())
        return u"U"_s;
    // Static, so the pattern is built on the first call and reused afterwards.
    static const QRegularExpression blanks(u"\\s+"_s);
    const QStringList words = name.split(blanks, Qt::SkipEmptyParts);
    if (words.size() < 2)
        return name.left(1).toUpper();
    // Takes the first and last words and skips those between: "Jean Paul Dupont" gives "JD", while
    // the single word "Ana" gave "A" above.
    return (words.first().left(1) + words.last().left(1)).toUpper();
}

AccountPage::AccountPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"accountPage"_s);
    ui::fillBackground(this, ui::color::background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The returned task is dropped here; a QCoro task starts at once and runs to its end without
    // being held.
    auto *refresh = new RoundIconButton(u"refresh"_s, [this] { _refreshUser(); });
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setToolTip(u"Actualiser"_s);
    layout->addWidget(pageTitleBar(u"Mon compte"_s, {refresh}));

    _body = new ui::AsyncValueView;
    _body->setObjectName(u"accountBody"_s);
    _body->setEmptyIcon(u"account_circle"_s);
    _body->setEmptyText(u"Aucun utilisateur connecté"_s);
    _body->setErrorIcon(u"error_outline"_s);
    _body->setErrorTitle(u"Impossible de charger le compte"_s);
    _body->setErrorPrefix(QString());
    _body->setOnRetry([this] { _refreshUser(); });
    layout->addWidget(_body, 1);

    // Comes last in the constructor because build uses _body, which must exist before the first
    // call.
    state::watchNow(userProvider(), this, [this] { build(); });
}

void AccountPage::build()
{
    const UserNotifier::Value &value = userProvider().state();
    // Two levels are tested: whether the provider has data, and whether that data holds a user.
    // Loaded data without a user builds no tree, and the test passed to showValue below makes it
    // count as empty.
    if (value.hasData() && value.value())
        _body->setDataWidget(buildAccount(*value.value()));
    _body->showValue(value, [](const std::optional<User> &user) { return !user; });
}

QWidget *AccountPage::buildAccount(const User &user)
{
    // The tree is a snapshot of the user at this moment. Nothing in it is updated later; each
    // build with a user makes a new one.
    auto *content = new QWidget;
    content->setObjectName(u"accountContent"_s);
    ui::fillBackground(content, ui::color::background);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(8);
    column->addWidget(buildProfileHeader(user));
    // Each section title over its card, the column's spacing between them.
    column->addWidget(ui::sectionTitle(u"Informations personnelles"_s));
    column->addWidget(buildPersonalCard(user));
    column->addWidget(ui::sectionTitle(u"Ma société"_s));
    column->addWidget(buildCompanyCard(user));
    column->addWidget(ui::sectionTitle(u"Compte et sécurité"_s));
    column->addWidget(ui::rowsCard(u"infoCard"_s,
        {actionTile(u"lock"_s, u"Changer le mot de passe"_s, u"Modifier votre mot de passe"_s, ui::Tone::Ink,
            u"changePasswordTile"_s, [this] { _changePassword(); })}));
    column->addSpacing(12);
    column->addWidget(buildLogoutButton());
    column->addSpacing(12);
    // User 42 gives "Compte #42"; a user without an id gets a dash after the sign.
    QLabel *account = ui::text(
        u"Compte #"_s + (user.id ? QString::number(*user.id) : u"—"_s), ui::textStyle::small, ui::Tone::Grey);
    account->setObjectName(u"accountNumber"_s);
    account->setAlignment(Qt::AlignCenter);
    column->addWidget(account);
    // Takes up the spare height on a tall screen, so the cards keep their size and stay at the
    // top.
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, which the word-wrapped values need in order to
    // wrap.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    ui::fillViewport(scroll, ui::color::background);
    auto *refresher = new ui::PullToRefresh(scroll);
    refresher->setIndicatorColor(ui::color::brandGreen);
    // Captures nothing, so a reload under way does not depend on this page. The task is returned,
    // not dropped, so the refresher can follow it to its end.
    refresher->setOnRefresh([] { return refreshUserTask(); });
    return refresher;
}

QWidget *AccountPage::buildProfileHeader(const User &user)
{
    QFrame *header = ui::card(u"profileHeader"_s);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(18, 18, 18, 18);
    headerLayout->setSpacing(16);
    headerLayout->addWidget(new InitialsDisc(initials(user)));
    auto *who = new QVBoxLayout;
    who->setSpacing(4);
    QLabel *name = ui::text(displayName(user), ui::textStyle::sheetTitle, ui::Tone::Ink);
    name->setObjectName(u"displayName"_s);
    who->addWidget(name);
    QLabel *email = ui::text(valueOrDash(user.email), ui::textStyle::label, ui::Tone::Grey);
    email->setObjectName(u"headerEmail"_s);
    who->addWidget(email);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(8);
    pills->addWidget(ui::pill(valueOrDash(user.roleLabel), ui::Tone::BrandGreen, u"roleBadge"_s));
    // Both variants share one object name, so the badge is found the same way whatever the status.
    pills->addWidget(user.isActive ? ui::pill(u"● Actif"_s, ui::Tone::Green, u"statusBadge"_s)
                                   : ui::pill(u"● Inactif"_s, ui::Tone::Red, u"statusBadge"_s));
    pills->addStretch();
    who->addLayout(pills);
    headerLayout->addLayout(who, 1);
    return header;
}

QWidget *AccountPage::buildPersonalCard(const User &user)
{
    return ui::rowsCard(u"infoCard"_s,
        {infoTile(u"person"_s, u"Nom"_s, displayName(user)),
            infoTile(u"alternate_email"_s, u"Nom d'utilisateur"_s, valueOrDash(user.username)),
            infoTile(u"email"_s, u"Email"_s, valueOrDash(user.email)),
            infoTile(u"phone"_s, u"Téléphone"_s, valueOrDash(user.phone)),
            infoTile(u"shield"_s, u"Rôle"_s, valueOrDash(user.roleLabel))});
}

QWidget *AccountPage::buildCompanyCard(const User &user)
{
    // Has to return before the company is dereferenced below. The card keeps the name "infoCard"
    // and holds one grey row instead of the company's tiles.
    if (!user.company) {
        auto *none = new QWidget;
        none->setObjectName(u"noCompany"_s);
        auto *noneLayout = new QHBoxLayout(none);
        noneLayout->setContentsMargins(0, 12, 0, 12);
        noneLayout->addWidget(new ui::IconLabel(u"business"_s, ui::color::grey, 22));
        noneLayout->addWidget(
            ui::text(u"Aucune information de société disponible."_s, ui::textStyle::body, ui::Tone::Grey), 1);
        return ui::rowsCard(u"infoCard"_s, {none});
    }
    const Company &company = *user.company;
    auto *status = new QWidget;
    status->setObjectName(u"companyStatus"_s);
    auto *statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(0, 10, 0, 10);
    statusLayout->setSpacing(4);
    statusLayout->addWidget(ui::text(u"Statut de la société"_s, ui::textStyle::small, ui::Tone::Grey));
    auto *state = new QHBoxLayout;
    // One tone for the icon and the text, so the two cannot disagree: green when activated, amber
    // while waiting.
    const ui::Tone tone = company.isActivated ? ui::Tone::Green : ui::Tone::Amber;
    state->addWidget(new ui::IconLabel(company.isActivated ? u"verified"_s : u"pending"_s, ui::toneColor(tone), 18));
    QLabel *stateText = ui::text(company.isActivated ? u"Activée"_s : u"En attente d'activation"_s,
        ui::textStyle::body.pixelSize, QFont::DemiBold, tone);
    stateText->setObjectName(u"companyActivation"_s);
    state->addWidget(stateText, 1);
    statusLayout->addLayout(state);
    return ui::rowsCard(u"infoCard"_s,
        {infoTile(u"business"_s, u"Nom"_s, valueOrDash(company.name)),
            infoTile(u"badge"_s, u"Raison sociale"_s, valueOrDash(company.legalName)),
            infoTile(u"phone"_s, u"Téléphone"_s, valueOrDash(company.phone)),
            infoTile(u"email"_s, u"Email"_s, valueOrDash(company.email)),
            infoTile(u"location_on"_s, u"Adresse"_s, valueOrDash(company.address)), status});
}

QWidget *AccountPage::buildLogoutButton()
{
    QFrame *logout = actionTile(u"logout"_s, u"Se déconnecter"_s, u"Fermer votre session"_s, ui::Tone::Red,
        u"logoutButton"_s, [this] { _logout(); });
    ui::markDangerCard(logout);
    // actionTile leaves no side margins because its rows normally sit inside a card. Here the row
    // is the card itself, so it needs its own 16 pixels on each side.
    logout->layout()->setContentsMargins(16, 12, 16, 12);
    return logout;
}

QCoro::Task<> AccountPage::_refreshUser()
{
    // Passes the shared task on without using the page, so the page may go away during the reload.
    return refreshUserTask();
}

void AccountPage::_changePassword()
{
    // Looks for the stack around this page; when there is none, the tap does nothing.
    if (ui::NavigationStack *stack = ui::NavigationStack::of(this))
        stack->pushPage(new ChangePasswordPage);
}

QCoro::Task<> AccountPage::_logout()
{
    // The tap handler drops this task, so a fault that left it would go unseen; it is caught and
    // logged here instead.
    try {
        // The page can be deleted while the dialog is open. The pointer then becomes null, and it
        // must be tested after the await, before the page is used again.
        QPointer self(this);
        const bool confirmed = co_await ui::confirm(this, u"Se déconnecter ?"_s,
            u"Voulez-vous vraiment vous déconnecter de votre compte ?"_s, u"Se déconnecter"_s, u"Annuler"_s, true);
        // A page that is gone ends the sign-out even if the user had confirmed it.
        if (!self || !confirmed)
            co_return;
        co_await signOutFromScreen(this, &routes::loginPage);
    } catch (...) {
        qWarning("the sign-out stopped on a fault");
    }
}
