/*
 * Builds the standalone server's window and handles its life: the five pages, the tray icon, the
 * small message window and the shutdown. The constructor makes the pages first, then the tray, and
 * resets the contents last, when every widget exists. Minimising leads to the tray and a double
 * click or the menu leads back, with one flag telling which state holds. The ways of closing meet
 * in one shutdown step, whose finished signal ends the loop that runs the server's frame.
 */
#include "ui/standalone/StandaloneWindow.h"

#include "ui/standalone/StandaloneTexts.h"

#include "globalincs/version.h"
#include "localization/localize.h"
#include "network/multi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mvo
{
namespace kest
{
namespace standalone
{

namespace
{

// Set by the constructor and cleared by the destructor; the hooks find the window through it.
StandaloneWindow* Current_window = nullptr;

QString xstr(const char* text, int id)
{
    return QString::fromUtf8(XSTR(text, id));
}

// The label has no parent yet; the layout it is put into gives it one, and with that an owner. The
// object name lets it be found with findChild.
QLabel* valueLabel(const char* name, const QString& text = QString())
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A list that shows exactly the given number of lines above its horizontal
// scroll bar, scrolling a line at a time.
void fitLines(QListWidget* list, int lines)
{
    // Equal row heights are what allow one measured row to stand for all of them below.
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An empty list has no row to measure, so a sample item is added for its height and removed
    // again.
    list->addItem(QStringLiteral("X"));
    const int row = list->sizeHintForRow(0);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list->takeItem(0);
    // Rows, the frame's upper and lower edge, and the scroll bar, which is always on so that its
    // height can be counted in. With rows of 16, a frame of 1 and a bar of 15, 19 lines need 304 +
    // 2 + 15 = 321 pixels.
    list->setFixedHeight(lines * row + 2 * list->frameWidth() + list->horizontalScrollBar()->sizeHint().height());
}

} // namespace

StandaloneWindow::StandaloneWindow(QWidget* parent) : QDialog(parent)
{
    // Set before the pages are built, so current() already answers while the rest of the
    // constructor runs.
    Current_window = this;
    setObjectName(QStringLiteral("StandaloneWindow"));
    const version_record version = version_current();
    setWindowTitle(QStringLiteral("%1 %2.%3.%4.%5")
                       .arg(xstr("Morvane Standalone", 935))
                       .arg(version.major)
                       .arg(version.minor)
                       .arg(version.build)
                       .arg(version.revision));
    // The minimise button is asked for because minimising is the way to the tray, and dialogs do
    // not have one on every platform.
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowContextHelpButtonHint);
    setModal(false);

    // Cut to the length the name edit accepts, so a configured name is no longer than a typed one
    // could be.
    m_standaloneName = QString::fromUtf8(Multi_options_g.std_name).left(MaxNameLength);

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("pages"));
    // The tabs must be added in the order of the Page enum, whose values are the tab indexes.
    m_pages->addTab(makeConnectionsPage(), xstr("Connections", 930));
    m_pages->addTab(makeGamePage(), xstr("Multi-Player", 931));
    m_pages->addTab(makePlayerInfoPage(), xstr("Player info", 932));
    m_pages->addTab(makeChatPage(), xstr("God Stuff", 933));
    m_pages->addTab(makeDebugPage(), xstr("Debug", 934));

    // Of the sheet's buttons only the first stays, as "Shutdown".
    m_shutdownButton = new QPushButton(xstr("Shutdown", 929));
    m_shutdownButton->setObjectName(QStringLiteral("shutdownButton"));
    // Enter belongs to the chat edit: no button of the window is a default
    // that Enter would press.
    connect(m_shutdownButton, &QPushButton::clicked, this, &StandaloneWindow::shutdown);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_shutdownButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // Runs after the layouts are in place, since only then are the pages' buttons descendants of
    // the window that findChildren can reach. In a dialog a push button is auto-default from the
    // start, so both properties are turned off.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // The tray must exist before anything sets its tip, as setTrayTip uses m_tray unchecked; the
    // reset therefore comes last.
    makeTray();
    resetWindow();
}

StandaloneWindow::~StandaloneWindow()
{
    closeMessage();
    if (m_tray != nullptr) {
        m_tray->hide();
    }
    // The menu has no parent and setContextMenu does not take ownership, so it is deleted by hand.
    // The tray icon is the window's child and goes with it.
    delete m_trayMenu;
    // Only the registered window clears the pointer; the end of another instance leaves it alone.
    if (Current_window == this) {
        Current_window = nullptr;
    }
}

StandaloneWindow* StandaloneWindow::current()
{
    return Current_window;
}

QWidget* StandaloneWindow::makeConnectionsPage()
{
    auto* page = new QWidget;
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QStringLiteral("gameNameEdit"));
    m_nameEdit->setMaxLength(MaxNameLength);
    // textEdited reports the operator's typing but not setText(), so a name written by the program
    // does not come back as an edit. The password edit relies on the same.
    connect(m_nameEdit, &QLineEdit::textEdited, this, &StandaloneWindow::nameEdited);
    m_passwordEdit = new QLineEdit;
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setMaxLength(MaxPasswordLength);
    connect(m_passwordEdit, &QLineEdit::textEdited, this, &StandaloneWindow::passwordEdited);

    m_hostConnected = valueLabel("hostConnectedLabel");
    m_connectionCount = valueLabel("connectionCountLabel");
    m_connections = new QListWidget;
    m_connections->setObjectName(QStringLiteral("connectionList"));

    auto* reset = new QPushButton(tr("Reset"));
    reset->setObjectName(QStringLiteral("resetButton"));
    connect(reset, &QPushButton::clicked, this, &StandaloneWindow::resetAll);
    auto* kick = new QPushButton(tr("Kick"));
    kick->setObjectName(QStringLiteral("kickButton"));
    connect(kick, &QPushButton::clicked, this, &StandaloneWindow::kickSelected);
    auto* validation = new QPushButton(tr("Rebuild Mission List"));
    validation->setObjectName(QStringLiteral("validationButton"));
    connect(validation, &QPushButton::clicked, this, &StandaloneWindow::rebuildValidationList);

    auto* form = new QFormLayout;
    form->addRow(tr("Game name"), m_nameEdit);
    form->addRow(tr("Password"), m_passwordEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addWidget(kick);
    buttons->addWidget(validation);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_hostConnected);
    layout->addWidget(m_connectionCount);
    layout->addWidget(m_connections);
    layout->addLayout(buttons);
    return page;
}

QWidget* StandaloneWindow::makeGamePage()
{
    auto* page = new QWidget;
    m_framecap = new QSlider(Qt::Horizontal);
    m_framecap->setObjectName(QStringLiteral("framecapSlider"));
    // The lower end of 1 keeps the cap usable as a divisor for the frame timer.
    m_framecap->setRange(1, 100);
    m_framecap->setValue(30);
    // The starting text repeats the slider's 30 by hand, because the slider is connected only
    // after its value was set and so reports nothing for it.
    m_framecapText = valueLabel("framecapLabel", QStringLiteral("30"));
    connect(m_framecap, &QSlider::valueChanged, this, &StandaloneWindow::framecapMoved);

    m_maxPlayers = valueLabel("maxPlayersLabel");
    m_maxObservers = valueLabel("maxObserversLabel");
    m_security = valueLabel("securityLabel");
    m_respawns = valueLabel("respawnsLabel");
    m_frameRate = valueLabel("frameRateLabel");
    m_missionTime = valueLabel("missionTimeLabel");

    m_goals = new QTreeWidget;
    m_goals->setObjectName(QStringLiteral("goalTree"));
    m_goals->setColumnCount(1);
    m_goals->setHeaderLabel(xstr("Tree View", 921));

    auto* cap = new QHBoxLayout;
    cap->addWidget(m_framecap);
    cap->addWidget(m_framecapText);
    auto* form = new QFormLayout;
    form->addRow(tr("Frame cap"), cap);
    form->addRow(tr("Max players"), m_maxPlayers);
    form->addRow(tr("Max observers"), m_maxObservers);
    form->addRow(tr("Security"), m_security);
    form->addRow(tr("Respawns"), m_respawns);
    form->addRow(tr("Frame rate"), m_frameRate);
    form->addRow(tr("Mission time"), m_missionTime);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_goals);
    return page;
}

QWidget* StandaloneWindow::makePlayerInfoPage()
{
    auto* page = new QWidget;
    m_infoSelector = new QComboBox;
    m_infoSelector->setObjectName(QStringLiteral("playerInfoSelector"));
    // The signal has more than one overload in Qt 5, so the int version is named. It also fires
    // when the first entry enters an empty box, because that entry becomes the current one.
    connect(m_infoSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &StandaloneWindow::playerChosen);
    m_shipClass = valueLabel("shipClassLabel");
    m_ping = valueLabel("pingLabel");

    auto* top = new QFormLayout;
    top->addRow(tr("Player"), m_infoSelector);
    top->addRow(tr("Ship class"), m_shipClass);
    top->addRow(tr("Ping"), m_ping);

    // The order has to match the texts appendPart produces, as names and values are paired by
    // position alone.
    const QString names[STATISTICS_PER_PART] = {tr("Score"),
                                                tr("Kills"),
                                                tr("Kills not counted"),
                                                tr("Assists"),
                                                tr("Primary shots"),
                                                tr("Primary hits"),
                                                tr("Primary friendly hits"),
                                                tr("Primary hit %"),
                                                tr("Primary friendly hit %"),
                                                tr("Secondary shots"),
                                                tr("Secondary hits"),
                                                tr("Secondary friendly hits"),
                                                tr("Secondary hit %"),
                                                tr("Secondary friendly hit %")};
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("All time")), 0, 1);
    grid->addWidget(new QLabel(tr("This mission")), 0, 2);
    // Sized for both halves up front, because the loop below stores by index and does not append.
    m_statistics.assign(2 * STATISTICS_PER_PART, nullptr);
    for (int row = 0; row < STATISTICS_PER_PART; ++row) {
        grid->addWidget(new QLabel(names[row]), row + 1, 0);
        for (int part = 0; part < 2; ++part) {
            // The first half fills the left column, the second the right: assists, row 3, are
            // label 3 for all time and 17 for this mission.
            const int at = part * STATISTICS_PER_PART + row;
            auto* value = new QLabel;
            value->setObjectName(QStringLiteral("statistic%1").arg(at));
            m_statistics[static_cast<std::size_t>(at)] = value;
            grid->addWidget(value, row + 1, part + 1);
        }
    }
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

QWidget* StandaloneWindow::makeChatPage()
{
    auto* page = new QWidget;
    m_chatSelector = new QComboBox;
    m_chatSelector->setObjectName(QStringLiteral("chatPlayerSelector"));
    m_chatFrameRate = valueLabel("chatFrameRateLabel", QStringLiteral("0"));
    m_chat = new QListWidget;
    m_chat->setObjectName(QStringLiteral("chatList"));
    fitLines(m_chat, VisibleChatLines);
    m_chatEdit = new QLineEdit;
    m_chatEdit->setObjectName(QStringLiteral("chatEdit"));
    m_chatEdit->setMaxLength(MaxChatEditLength);
    connect(m_chatEdit, &QLineEdit::returnPressed, this, &StandaloneWindow::sendChat);
    // Enter in the edit sends; the hidden button does the same.
    m_sendButton = new QPushButton(tr("Send"));
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    // A child hidden explicitly stays hidden when its page is shown, so the button takes no room
    // in the layout but can still be clicked by code.
    m_sendButton->hide();
    connect(m_sendButton, &QPushButton::clicked, this, &StandaloneWindow::sendChat);

    auto* top = new QFormLayout;
    top->addRow(tr("Player"), m_chatSelector);
    top->addRow(tr("Frame rate"), m_chatFrameRate);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_chat);
    layout->addWidget(m_chatEdit);
    layout->addWidget(m_sendButton);
    return page;
}

QWidget* StandaloneWindow::makeDebugPage()
{
    auto* page = new QWidget;
    m_state = valueLabel("stateLabel");
    m_log = new QListWidget;
    m_log->setObjectName(QStringLiteral("logList"));
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_state);
    layout->addWidget(m_log);
    return page;
}

// Creates the icon and its menu without showing them; hideToTray shows the icon. The image is the
// application's own, else the one from the resources, else a standard one of the style, each tried
// only when the one before is null.
void StandaloneWindow::makeTray()
{
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) {
        icon = QIcon(QStringLiteral(":/images/V_kest.ico"));
    }
    if (icon.isNull()) {
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    }
    m_tray = new QSystemTrayIcon(icon, this);
    m_tray->setObjectName(QStringLiteral("trayIcon"));
    m_trayMenu = new QMenu;
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    // The menu is filled anew each time it is about to open, so its texts follow the netgame
    // without being updated in between.
    connect(m_trayMenu, &QMenu::aboutToShow, this, &StandaloneWindow::trayMenu);
    m_tray->setContextMenu(m_trayMenu);
    // A single click or a middle click does nothing here; the context menu is Qt's own handling.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) {
            restoreFromTray();
        }
    });
}

QMenu* StandaloneWindow::trayMenu()
{
    // Clearing deletes the menu's old actions together with their connections, so repeated
    // openings neither pile up entries nor trigger a reset twice.
    m_trayMenu->clear();
    const bool online = (Game_mode & GM_MULTIPLAYER) && Multi_options_g.lobby;
    const QString mission = Netgame.mission_name[0] != '\0' ? QString::fromUtf8(Netgame.mission_name) : tr("<none>");
    // Information lines, added as disabled actions. The empty string is the mark for a separator.
    const QString greyed[] = {
        tr("Connection Type: %1").arg(online ? tr("CVO") : tr("Local/IP")),
        QString(),
        tr("Name: %1").arg(QString::fromUtf8(Netgame.name)),
        tr("Mission: %1").arg(mission),
        tr("Num Players: %1").arg(multi_num_connections()),
    };
    for (const QString& text : greyed) {
        if (text.isEmpty()) {
            m_trayMenu->addSeparator();
        } else {
            m_trayMenu->addAction(text)->setEnabled(false);
        }
    }
    m_trayMenu->addSeparator();
    connect(m_trayMenu->addAction(tr("Reset All")), &QAction::triggered, this, &StandaloneWindow::resetAll);
    connect(m_trayMenu->addAction(tr("Shutdown")), &QAction::triggered, this, &StandaloneWindow::shutdown);
    m_trayMenu->addSeparator();
    QAction* show = m_trayMenu->addAction(tr("Show Window"));
    connect(show, &QAction::triggered, this, &StandaloneWindow::restoreFromTray);
    // The default entry does what a double click on the icon does.
    m_trayMenu->setDefaultAction(show);
    return m_trayMenu;
}

void StandaloneWindow::hideToTray()
{
    // More than one minimise event can queue this call before it runs; the repeats end here.
    if (m_inTray) {
        return;
    }
    // Set before hide(), so that a state change caused by hiding does not schedule another trip to
    // the tray. It also keeps openMessage from showing a window while the main one is away.
    m_inTray = true;
    closeMessage();
    hide();
    m_tray->show();
}

void StandaloneWindow::restoreFromTray()
{
    // Does nothing when the window is not in the tray, so shutdown can call it without asking.
    if (!m_inTray) {
        return;
    }
    m_inTray = false;
    m_tray->hide();
    // showNormal also clears the minimised state the window was hidden in; show() alone would
    // bring it back minimised. Raising and activating then put it in front.
    showNormal();
    raise();
    activateWindow();
}

void StandaloneWindow::setTrayTip(const QString& name)
{
    m_tray->setToolTip(name);
}

int StandaloneWindow::framecap() const
{
    return m_framecap->value();
}

void StandaloneWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Minimised, the window goes to the tray when there is one to go to.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_inTray &&
        QSystemTrayIcon::isSystemTrayAvailable()) {
        // Hiding is put off until the state change has been dealt with, rather than done inside
        // its own event. With this window as the context, the call is dropped if the window is
        // deleted first. Without a system tray the window simply stays minimised.
        QTimer::singleShot(0, this, &StandaloneWindow::hideToTray);
    }
}

// The window's close box shuts down as the Shutdown button does.
void StandaloneWindow::closeEvent(QCloseEvent* event)
{
    // The base class's handler is not called; it would go through reject(), which leads to the
    // same shutdown.
    event->accept();
    shutdown();
}

// Shutdown and the sheet's cancel both close the window, which ends the
// server's loop; the program then quits.
void StandaloneWindow::accept()
{
    shutdown();
}

// Escape arrives here as well, so it shuts the server down like the button does.
void StandaloneWindow::reject()
{
    shutdown();
}

// The order matters: restoring clears the tray flag and shows a hidden window again, then the icon
// and the message window go, and done() comes last because its finished signal ends the server's
// loop. The result is Accepted for every way of closing, so it does not tell them apart.
void StandaloneWindow::shutdown()
{
    restoreFromTray();
    m_tray->hide();
    closeMessage();
    done(QDialog::Accepted);
}

void StandaloneWindow::openMessage(const char* title)
{
    // While a message is open a second request is ignored, keeping the first title and lines. In
    // the tray none is opened, and the line texts sent for it are dropped by setMessageLine.
    if (m_message != nullptr || m_inTray) {
        return;
    }
    // As a child of the window it stays above it and is deleted with it at the latest.
    m_message = new QDialog(this);
    m_message->setObjectName(QStringLiteral("messageWindow"));
    m_message->setModal(false);
    m_message->setWindowTitle(QString::fromUtf8(title != nullptr ? title : ""));
    auto* layout = new QVBoxLayout(m_message);
    // The loop variable is a reference to the pointer, so the new label is stored in
    // m_messageLines itself.
    for (QLabel*& line : m_messageLines) {
        line = new QLabel;
        layout->addWidget(line);
    }
    m_message->show();
}

void StandaloneWindow::setMessageLine(const char* text, int line)
{
    // The line is an index from 0 to 2 into the three labels, which exist only while the message
    // window does.
    if (m_message == nullptr || text == nullptr || line < 0 || line > 2) {
        return;
    }
    m_messageLines[line]->setText(QString::fromUtf8(text));
}

// Can be called at any time and repeatedly; hiding to the tray, shutdown and the destructor all do
// so.
void StandaloneWindow::closeMessage()
{
    if (m_message == nullptr) {
        return;
    }
    m_message->hide();
    // Deleted once the event loop gets to it, so a call from one of the dialog's own events does
    // not destroy it in use. The pointer is cleared at once, which lets openMessage make a new
    // window right away.
    m_message->deleteLater();
    m_message = nullptr;
    // The labels belong to the dialog and die with it, so their pointers are dropped together with
    // its own.
    for (QLabel*& line : m_messageLines) {
        line = nullptr;
    }
}

} // namespace standalone
} // namespace kest
} // namespace mvo
