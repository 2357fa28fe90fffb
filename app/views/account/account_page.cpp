#include "app/views/account/account_page.h"

#include "app/models/company.h"
#include "app/providers/user_provider.h"
#include "app/views/account/change_password_page.h"
#include "app/views/account/sign_out.h"
#include "app/views/constants/widgets/back_button_widget.h"
#include "app/views/constants/widgets/round_icon_button.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *text(const QString &content, int size, QFont::Weight weight, const QColor &colour)
{
    auto *label = new QLabel(content);
    label->setFont(ui::font(size, weight));
    label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(colour.name()));
    return label;
}

/** A white card with a light border around a column of rows. */
QFrame *infoCard(QVBoxLayout **rows)
{
    auto *card = new QFrame;
    card->setObjectName(u"infoCard"_s);
    card->setStyleSheet(u"QFrame#infoCard { background: white; border: 1px solid #E4E6E3; border-radius: 16px; }"_s);
    *rows = new QVBoxLayout(card);
    (*rows)->setContentsMargins(16, 6, 16, 6);
    (*rows)->setSpacing(0);
    return card;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: #EEEEEE; border: none;"_s);
    return line;
}

/** One row of information: the icon in a small grey square, the label above the value. */
QWidget *infoTile(const QString &icon, const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(14);
    auto *square = new QFrame;
    square->setFixedSize(38, 38);
    square->setStyleSheet(u"background: #F1F2F0; border-radius: 10px;"_s);
    auto *squareLayout = new QHBoxLayout(square);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    squareLayout->addWidget(new ui::IconLabel(icon, ui::color::grey, 20), 0, Qt::AlignCenter);
    layout->addWidget(square, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(text(label, 12, QFont::Normal, ui::color::grey));
    auto *shown = text(value, 15, QFont::DemiBold, ui::color::ink);
    shown->setObjectName(u"info:"_s + label);
    shown->setWordWrap(true);
    shown->setMaximumHeight(QFontMetrics(shown->font()).lineSpacing() * 2 + 2);
    column->addWidget(shown);
    layout->addLayout(column, 1);
    return row;
}

QLabel *sectionTitle(const QString &title)
{
    auto *label = text(title, 16, QFont::Bold, ui::color::ink);
    label->setContentsMargins(4, 14, 0, 6);
    return label;
}

QLabel *pill(const QString &content, const QColor &colour, const QString &objectName)
{
    auto *label = text(content, 12, QFont::DemiBold, colour);
    label->setObjectName(objectName);
    label->setStyleSheet(u"color: %1; background: %2; border-radius: 10px; padding: 3px 10px;"_s.arg(
        colour.name(), ui::withAlpha(colour, 0.1).name(QColor::HexArgb)));
    return label;
}

/** A row that answers a tap as a whole. */
class TapRow : public QFrame
{
public:
    explicit TapRow(std::function<void()> onTap) : _onTap(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onTap();
    }

private:
    std::function<void()> _onTap;
};

QWidget *actionTile(const QString &icon, const QString &title, const QString &subtitle, const QColor &colour,
    const QString &objectName, std::function<void()> onTap)
{
    auto *row = new TapRow(std::move(onTap));
    row->setObjectName(objectName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(14);
    layout->addWidget(new ui::IconLabel(icon, colour, 22));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(text(title, 15, QFont::DemiBold, colour == ui::color::red ? colour : ui::color::ink));
    column->addWidget(text(subtitle, 12, QFont::Normal, ui::color::grey));
    layout->addLayout(column, 1);
    layout->addWidget(new ui::IconLabel(u"chevron_right"_s, ui::color::grey, 22));
    return row;
}

QWidget *centred(QWidget *content)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

/** Reloads the user; completes once the holder holds the answer. */
QCoro::Task<> refreshUserTask()
{
    try {
        co_await userProvider().fetchUser();
    } catch (...) {
        qWarning("the user could not be reloaded");
    }
}

} // namespace

QString AccountPage::_valueOrDash(const std::optional<QString> &value)
{
    if (value && !value->trimmed().isEmpty())
        return value->trimmed();
    return u"Non renseigné"_s;
}

QString AccountPage::_displayName(const User &user)
{
    for (const std::optional<QString> &candidate : {user.name, user.firstName, std::optional(user.username)})
        if (candidate && !candidate->trimmed().isEmpty())
            return candidate->trimmed();
    return u"Utilisateur"_s;
}

QString AccountPage::_initials(const User &user)
{
    const QString name = _displayName(user).trimmed();
    if (name.isEmpty())
        return u"U"_s;
    static const QRegularExpression blanks(u"\\s+"_s);
    const QStringList words = name.split(blanks, Qt::SkipEmptyParts);
    if (words.size() < 2)
        return name.left(1).toUpper();
    return (words.first().left(1) + words.last().left(1)).toUpper();
}

AccountPage::AccountPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"accountPage"_s);
    ui::fillBackground(this, ui::color::background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *appBar = new QWidget;
    ui::fillBackground(appBar, ui::color::white);
    auto *bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 10, 16, 10);
    bar->setSpacing(8);
    bar->addWidget(new BackButtonWidget);
    auto *title = text(u"Mon compte"_s, 20, QFont::Bold, ui::color::ink);
    title->setObjectName(u"pageTitle"_s);
    bar->addWidget(title, 1);
    auto *refresh = new RoundIconButton(u"refresh"_s, [this] { _refreshUser(); });
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setToolTip(u"Actualiser"_s);
    bar->addWidget(refresh);
    layout->addWidget(appBar);

    auto *body = new QWidget;
    _pages = new QStackedLayout(body);
    layout->addWidget(body, 1);

    state::watchNow(userProvider(), this, [this] { build(); });
}

void AccountPage::build()
{
    const UserNotifier::Value &value = userProvider().state();
    QWidget *page;
    if (value.isLoading()) {
        page = centred(new ui::Spinner(ui::color::brandGreen, 32));
        page->setObjectName(u"loadingState"_s);
    } else if (value.hasError()) {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setSpacing(10);
        column->addWidget(new ui::IconLabel(u"error_outline"_s, ui::color::red, 48), 0, Qt::AlignCenter);
        auto *heading = text(u"Impossible de charger le compte"_s, 16, QFont::Bold, ui::color::ink);
        heading->setAlignment(Qt::AlignCenter);
        column->addWidget(heading);
        auto *detail = text(value.errorText(), 13, QFont::Normal, ui::color::grey);
        detail->setObjectName(u"errorText"_s);
        detail->setAlignment(Qt::AlignCenter);
        detail->setWordWrap(true);
        column->addWidget(detail);
        auto *retry = new ui::Button(u"Réessayer"_s);
        retry->setObjectName(u"retryButton"_s);
        retry->setColor(ui::color::brandGreen);
        connect(retry, &QPushButton::clicked, this, [this] { _refreshUser(); });
        column->addWidget(retry, 0, Qt::AlignCenter);
        page = centred(box);
        page->setObjectName(u"errorState"_s);
    } else if (!value.value()) {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->addWidget(new ui::IconLabel(u"account_circle"_s, ui::color::grey, 56), 0, Qt::AlignCenter);
        column->addWidget(text(u"Aucun utilisateur connecté"_s, 15, QFont::Normal, ui::color::grey));
        page = centred(box);
        page->setObjectName(u"emptyUserState"_s);
    } else {
        page = buildAccount(*value.value());
    }
    _pages->addWidget(page);
    _pages->setCurrentWidget(page);
    if (_current)
        _current->deleteLater();
    _current = page;
}

QWidget *AccountPage::buildAccount(const User &user)
{
    auto *content = new QWidget;
    content->setObjectName(u"accountContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(8);

    // The profile header.
    auto *header = new QFrame;
    header->setObjectName(u"profileHeader"_s);
    header->setStyleSheet(u"QFrame#profileHeader { background: white; border: 1px solid #E4E6E3; "
                          u"border-radius: 18px; }"_s);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(18, 18, 18, 18);
    headerLayout->setSpacing(16);
    auto *initials = text(_initials(user), 24, QFont::Bold, ui::color::white);
    initials->setObjectName(u"initials"_s);
    initials->setAlignment(Qt::AlignCenter);
    initials->setFixedSize(64, 64);
    initials->setStyleSheet(u"color: white; background: #0F6E56; border-radius: 32px;"_s);
    headerLayout->addWidget(initials);
    auto *who = new QVBoxLayout;
    who->setSpacing(4);
    auto *name = text(_displayName(user), 18, QFont::Bold, ui::color::ink);
    name->setObjectName(u"displayName"_s);
    who->addWidget(name);
    auto *email = text(_valueOrDash(user.email), 13, QFont::Normal, ui::color::grey);
    email->setObjectName(u"headerEmail"_s);
    who->addWidget(email);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(8);
    pills->addWidget(pill(_valueOrDash(user.roleLabel), ui::color::brandGreen, u"roleBadge"_s));
    pills->addWidget(user.isActive ? pill(u"● Actif"_s, ui::color::green, u"statusBadge"_s)
                                   : pill(u"● Inactif"_s, ui::color::red, u"statusBadge"_s));
    pills->addStretch();
    who->addLayout(pills);
    headerLayout->addLayout(who, 1);
    column->addWidget(header);

    // Personal details.
    column->addWidget(sectionTitle(u"Informations personnelles"_s));
    QVBoxLayout *rows;
    column->addWidget(infoCard(&rows));
    rows->addWidget(infoTile(u"person"_s, u"Nom"_s, _displayName(user)));
    rows->addWidget(divider());
    rows->addWidget(infoTile(u"alternate_email"_s, u"Nom d'utilisateur"_s, _valueOrDash(user.username)));
    rows->addWidget(divider());
    rows->addWidget(infoTile(u"email"_s, u"Email"_s, _valueOrDash(user.email)));
    rows->addWidget(divider());
    rows->addWidget(infoTile(u"phone"_s, u"Téléphone"_s, _valueOrDash(user.phone)));
    rows->addWidget(divider());
    rows->addWidget(infoTile(u"shield"_s, u"Rôle"_s, _valueOrDash(user.roleLabel)));

    // The company.
    column->addWidget(sectionTitle(u"Ma société"_s));
    QVBoxLayout *companyRows;
    column->addWidget(infoCard(&companyRows));
    if (!user.company) {
        auto *none = new QWidget;
        none->setObjectName(u"noCompany"_s);
        auto *noneLayout = new QHBoxLayout(none);
        noneLayout->setContentsMargins(0, 12, 0, 12);
        noneLayout->addWidget(new ui::IconLabel(u"business"_s, ui::color::grey, 22));
        noneLayout->addWidget(
            text(u"Aucune information de société disponible."_s, 14, QFont::Normal, ui::color::grey), 1);
        companyRows->addWidget(none);
    } else {
        const Company &company = *user.company;
        companyRows->addWidget(infoTile(u"business"_s, u"Nom"_s, _valueOrDash(company.name)));
        companyRows->addWidget(divider());
        companyRows->addWidget(infoTile(u"badge"_s, u"Raison sociale"_s, _valueOrDash(company.legalName)));
        companyRows->addWidget(divider());
        companyRows->addWidget(infoTile(u"phone"_s, u"Téléphone"_s, _valueOrDash(company.phone)));
        companyRows->addWidget(divider());
        companyRows->addWidget(infoTile(u"email"_s, u"Email"_s, _valueOrDash(company.email)));
        companyRows->addWidget(divider());
        companyRows->addWidget(infoTile(u"location_on"_s, u"Adresse"_s, _valueOrDash(company.address)));
        companyRows->addWidget(divider());
        auto *status = new QWidget;
        status->setObjectName(u"companyStatus"_s);
        auto *statusLayout = new QVBoxLayout(status);
        statusLayout->setContentsMargins(0, 10, 0, 10);
        statusLayout->setSpacing(4);
        statusLayout->addWidget(text(u"Statut de la société"_s, 12, QFont::Normal, ui::color::grey));
        auto *state = new QHBoxLayout;
        const QColor colour = company.isActivated ? ui::color::green : ui::color::amber;
        state->addWidget(new ui::IconLabel(company.isActivated ? u"verified"_s : u"pending"_s, colour, 18));
        auto *stateText
            = text(company.isActivated ? u"Activée"_s : u"En attente d'activation"_s, 14, QFont::DemiBold, colour);
        stateText->setObjectName(u"companyActivation"_s);
        state->addWidget(stateText, 1);
        statusLayout->addLayout(state);
        companyRows->addWidget(status);
    }

    // Account and security.
    column->addWidget(sectionTitle(u"Compte et sécurité"_s));
    QVBoxLayout *actions;
    column->addWidget(infoCard(&actions));
    actions->addWidget(actionTile(u"lock"_s, u"Changer le mot de passe"_s, u"Modifier votre mot de passe"_s,
        ui::color::ink, u"changePasswordTile"_s, [this] { _changePassword(); }));

    column->addSpacing(12);
    auto *logout = actionTile(u"logout"_s, u"Se déconnecter"_s, u"Fermer votre session"_s, ui::color::red,
        u"logoutButton"_s, [this] { _logout(); });
    logout->setStyleSheet(u"QFrame#logoutButton { background: %1; border: 1px solid %2; border-radius: 16px; }"_s.arg(
        ui::withAlpha(ui::color::red, 0.06).name(QColor::HexArgb),
        ui::withAlpha(ui::color::red, 0.2).name(QColor::HexArgb)));
    logout->layout()->setContentsMargins(16, 12, 16, 12);
    column->addWidget(logout);

    column->addSpacing(12);
    auto *account
        = text(u"Compte #"_s + (user.id ? QString::number(*user.id) : u"—"_s), 12, QFont::Normal, ui::color::grey);
    account->setObjectName(u"accountNumber"_s);
    account->setAlignment(Qt::AlignCenter);
    column->addWidget(account);
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    content->setStyleSheet(u"QWidget#accountContent { background: #F7F7F5; }"_s);
    auto *refresher = new ui::PullToRefresh(scroll);
    refresher->setIndicatorColor(ui::color::brandGreen);
    refresher->setOnRefresh([] { return refreshUserTask(); });
    return refresher;
}

QCoro::Task<> AccountPage::_refreshUser()
{
    return refreshUserTask();
}

void AccountPage::_changePassword()
{
    if (ui::NavigationStack *stack = ui::NavigationStack::of(this))
        stack->pushPage(new ChangePasswordPage);
}

QCoro::Task<> AccountPage::_logout()
{
    try {
        QPointer self(this);
        const bool confirmed = co_await ui::confirm(this, u"Se déconnecter ?"_s,
            u"Voulez-vous vraiment vous déconnecter de votre compte ?"_s, u"Se déconnecter"_s, u"Annuler"_s, true);
        if (!self || !confirmed)
            co_return;
        co_await signOutFromScreen(this);
    } catch (...) {
        qWarning("the sign-out stopped on a fault");
    }
}
