// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "zorvexmain.h"

#include "accessibility.h"
#include "appcursor.h"
#include "filedialog.h"
#include "formbuilder.h"
#include "led.h"
#include "setupdialog.h"
#include "spinedit.h"
#include "tabcontrol.h"
#include "trafficwindow.h"

#include "clock/alarms.h"
#include "clock/clockmodel.h"
#include "link/clocklink.h"
#include "link/clockport.h"
#include "serial/comport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zorvex {

namespace {

// Commands as the lines of CommandMemo, one line each. A character the text document takes
// for a line break, such as a carriage return inside a line of a binary parameters file,
// would split a command's line in two; it is shown as a symbol instead (U+240D for the
// carriage return, U+FFFD for the others). The queue itself keeps every character.
QString memoLines(const QStringList &commands)
{
    QString text = commands.join(QLatin1Char('\n'));
    text.replace(QLatin1Char('\r'), QChar(0x240D));
    for (const char16_t breaking : {u'\u2029', u'\ufdd0', u'\ufdd1'})
        text.replace(QChar(breaking), QChar::ReplacementCharacter);
    return text;
}

const char *const kNotConnected = QT_TRANSLATE_NOOP("zorvex::TForm1", "Not connected");
// The five status bar panels' widths.
constexpr std::array<int, 5> kStatusWidths{100, 150, 100, 100, 50};
const char *const kDeviceStart = QT_TRANSLATE_NOOP("zorvex::TForm1", "Press open to connect to the clock");
const char *const kVersionStart = QT_TRANSLATE_NOOP("zorvex::TForm1", "Version not read");
// The longest text DeviceEdit keeps (see createTopRow()).
constexpr int kDeviceTextMax = 256;

} // namespace

std::array<QWidget *, 17> AlarmRow::controls() const
{
    return {AlmEdit,       AlmEnableCheckBox, AlmW1CheckBox,         AlmW2CheckBox,
            AlmW3CheckBox, AlmW4CheckBox,     AlmW5CheckBox,         AlmW6CheckBox,
            AlmW7CheckBox, AlmTimePicker,     AlmIgnoreHourCheckBox, AlmPonCheckBox,
            AlmPoffCheckBox, AlmSoundCheckBox, AlmRelOnCheckBox,     AlmSpinEdit,
            AlmSendButton};
}

// Calls completeConstruction() in the event loop's turn after the window's first paint, or at
// once before an input event reaches any object of the program, a tick reaches Timer1 or
// Timer2 or data a socket notifier (the port's), should one come first: nothing the user does
// and no handler of the window ever finds the later panels missing. (Only Timer1's tick
// writes to the port, so no reply comes before it.) Timer1's first tick (200 ms) completes a
// window that is never painted.
class TForm1::LaterPanels : public QObject
{
public:
    explicit LaterPanels(TForm1 *window)
        : QObject(window)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (watched == m_window && !m_queued) {
                m_queued = true;
                QTimer::singleShot(0, m_window, &TForm1::completeConstruction);
            }
            break;
        case QEvent::Timer:
            if (watched == m_window->Timer1 || watched == m_window->Timer2)
                m_window->completeConstruction();
            break;
        case QEvent::SockAct:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::DragEnter:
        case QEvent::Drop:
            m_window->completeConstruction();
            break;
        default:
            break;
        }
        return false;
    }

private:
    TForm1 *m_window;
    bool m_queued = false;
};

TForm1::TForm1(const QString &settingsPath, ClockPort *port, QWidget *parent,
               const QString &panelSettingsPath, Build build)
    : QMainWindow(parent)
    , m_settingsPath(settingsPath)
    , m_panelSettingsPath(panelSettingsPath)
{
    setObjectName(str("Form1"));
    setWindowTitle(str("Zorvex clock V3.09"));
    // "MS Sans Serif" 8 pt where the system has it; elsewhere fontconfig gives the system's
    // sans-serif for it (DejaVu Sans at 8.25 pt, 11 px on Debian, offscreen and under Xvfb).
    QFont font;
    font.setFamilies({str("MS Sans Serif"), str("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    setFont(font);
    // The client size; with a usual title bar and borders the frame comes to 759 x 675.
    resize(751, 641);

    ComPort1 = new TComPort(this);
    ComPort1->setObjectName(str("ComPort1"));
    m_port = port ? port : ComPort1;
    // The port's receive event comes to ComPort1RxChar, which hands it to the link.
    m_link = new ClockLink(m_port, this, ClockLink::ReceiveEvent::ByOwner);
    m_link->setObjectName(str("ClockLink"));
    m_model = new ClockModel(*m_link, this);
    m_model->setObjectName(str("ClockModel"));

    createMenus();
    auto *central = new QWidget(this);
    central->setObjectName(str("ClientArea"));
    setCentralWidget(central);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    createTopRow(central);
    createTabControl(central);
    createStatusBar();
    createHiddenMembers(central);

    createDateTimePanel();
    const bool whole = build == Build::Whole;
    if (whole)
        createLaterPanels();

    TabControl1->setEnabled(false);
    TabControl1->setTabIndex(0);
    if (whole)
        TabControl1Change(TabControl1);
    else
        DateTimePanel->show(); // what TabControl1Change shows of tab 0; the rest is hidden

    connectLink();
    showDateTimeReplies();
    if (whole)
        showLaterReplies();
    createLinkExtras();

    Timer1->start();
    Timer2->start();

    FormCreate(); // the alarm rows once their panels exist
    describeForAssistiveTechnology(*this); // what there is of it
    if (!whole)
        m_laterPanels = new LaterPanels(this);
}

void TForm1::createLaterPanels()
{
    createAlarmPanels();
    createModePanel();
    createPwmPanels();
    createRc5Panels();
    createDcfPanels();
}

void TForm1::showLaterReplies()
{
    showAlarmReplies();
    showModeReplies();
    showPwmReplies();
    showRc5Replies();
    showDcfReplies();
}

void TForm1::completeConstruction()
{
    if (isWhole())
        return;
    // In the order the constructor of a whole window builds them. Only what is created
    // between the two parts, the status bar's notes (no Tab key stop), stands elsewhere among
    // the window's children; the panels come under a disabled tab control, as the alarm rows
    // always have, and end up disabled alike.
    if (m_laterPanels) {
        qApp->removeEventFilter(m_laterPanels);
        m_laterPanels->deleteLater();
        m_laterPanels = nullptr;
    }
    createLaterPanels();
    TabControl1Change(TabControl1);
    showLaterReplies();
    createAlarmRows();
    describeForAssistiveTechnology(*this);
}

TForm1::~TForm1()
{
    // The port and the link are children of the window; whatever they signal while they are
    // torn down must not reach the half-destroyed window.
    disconnect(m_link, nullptr, this, nullptr);
    disconnect(m_port, nullptr, this, nullptr);
    disconnect(ComPort1, nullptr, this, nullptr);
    // The traffic monitor shows the link's log: it goes before the link does.
    delete m_trafficWindow;
    AppCursor::setArrow();
}

// ---- Building the frame --------------------------------------------------------------------

void TForm1::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(str("MainMenu1"));

    auto item = [](QMenu *menu, const char *name, const char *caption) {
        QAction *action = menu->addAction(tr(caption));
        action->setObjectName(str(name));
        return action;
    };

    File1 = bar->addMenu(tr("&File"));
    File1->setObjectName(str("File1"));
    LoadAlarms = item(File1, "LoadAlarms", QT_TR_NOOP("&Load Alarms"));
    SaveAlarms = item(File1, "SaveAlarms", QT_TR_NOOP("&Save Alarms"));
    File1->addSeparator();
    Loadparameters = item(File1, "Loadparameters", QT_TR_NOOP("Load &parameters"));
    Saveparameters = item(File1, "Saveparameters", QT_TR_NOOP("Save pa&rameters"));
    File1->addSeparator();
    SaveIRcommandhistory = item(File1, "SaveIRcommandhistory", QT_TR_NOOP("Save IR command &history"));
    File1->addSeparator();
    ExitMenuItem = item(File1, "ExitMenuItem", QT_TR_NOOP("&Exit"));

    View1 = bar->addMenu(tr("&View"));
    View1->setObjectName(str("View1"));
    DateTime1 = item(View1, "DateTime1", QT_TR_NOOP("&Date Time"));
    Alarms1 = item(View1, "Alarms1", QT_TR_NOOP("&Alarms I"));
    AlarmsII1 = item(View1, "AlarmsII1", QT_TR_NOOP("A&larms II"));
    Mode1 = item(View1, "Mode1", QT_TR_NOOP("&Mode"));
    PWM1 = item(View1, "PWM1", QT_TR_NOOP("&PWM parameters"));
    Rc5commands1 = item(View1, "Rc5commands1", QT_TR_NOOP("&Infra RC5 commands"));
    Zorvex1 = item(View1, "Zorvex1", QT_TR_NOOP("Z&orvex"));
    Relais1 = item(View1, "Relais1", QT_TR_NOOP("&Relais"));
    DCF771 = item(View1, "DCF771", QT_TR_NOOP("D&CF77"));
    Measurements1 = item(View1, "Measurements1", QT_TR_NOOP("M&easurements"));
    View1->addSeparator();
    Refresh1 = item(View1, "Refresh1", QT_TR_NOOP("R&efresh"));

    Settings1 = bar->addMenu(tr("&Settings"));
    Settings1->setObjectName(str("Settings1"));
    Communication1 = item(Settings1, "Communication1", QT_TR_NOOP("&Communication"));
    Settings1->addSeparator();
    Savesettings1 = item(Settings1, "Savesettings1", QT_TR_NOOP("&Save settings"));

    // After the clock's own menus: what the program is.
    Help1 = bar->addMenu(tr("&Help"));
    Help1->setObjectName(str("Help1"));
    About1 = item(Help1, "About1", QT_TR_NOOP("&About..."));
    AboutQt1 = item(Help1, "AboutQt1", QT_TR_NOOP("About &Qt..."));
    form::onTriggered(About1, this, &TForm1::About1Click);
    connect(AboutQt1, &QAction::triggered, this, [this] { QMessageBox::aboutQt(this); });

    form::onTriggered(LoadAlarms, this, &TForm1::LoadAlarmsClick);
    form::onTriggered(SaveAlarms, this, &TForm1::SaveAlarmsClick);
    form::onTriggered(Loadparameters, this, &TForm1::LoadparametersClick);
    form::onTriggered(Saveparameters, this, &TForm1::SaveparametersClick);
    form::onTriggered(SaveIRcommandhistory, this, &TForm1::SaveIRcommandhistoryClick);
    form::onTriggered(ExitMenuItem, this, &TForm1::ExitButtonClick);

    const std::array<QAction *, 10> tabItems{DateTime1, Alarms1,      AlarmsII1, Mode1,
                                             PWM1,      Rc5commands1, Zorvex1,   Relais1,
                                             DCF771,    Measurements1};
    for (int tag = 0; tag < int(tabItems.size()); ++tag) {
        QAction *action = tabItems[tag];
        form::setTag(action, tag);
        action->setData(tag);
        form::onTriggered(action, this, &TForm1::DateTime1Click);
    }
    form::onTriggered(Refresh1, this, &TForm1::Refresh1Click);
    form::onTriggered(Communication1, this, &TForm1::Communication1Click);
    form::onTriggered(Savesettings1, this, &TForm1::Savesettings1Click);
}

void TForm1::createTopRow(QWidget *central)
{
    auto *row = new QWidget(central);
    row->setObjectName(str("TopRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(6);

    LED1 = form::led(row, str("LED1"), lcRed, 0, 0);
    LED1->setFixedSize(12, 13);
    // Disabled: the clock's texts are shown, never typed.
    DeviceEdit = form::edit(row, str("DeviceEdit"), tr(kDeviceStart), 0, 0, 200);
    DeviceEdit->setEnabled(false);
    // Every identification reply appends the chip text, so the field keeps at most
    // kDeviceTextMax characters (why so few: docs/notes/window-performance.md, "What a
    // decoder's write costs").
    DeviceEdit->setMaxLength(kDeviceTextMax);
    DeviceEdit->setMinimumWidth(200);
    VersionEdit = form::edit(row, str("VersionEdit"), tr(kVersionStart), 0, 0, 150);
    VersionEdit->setEnabled(false);
    VersionEdit->setMinimumWidth(150);
    DateTimePicker3 = form::datePicker(row, str("DateTimePicker3"), 0, 0, 100);
    DateTimePicker3->setEnabled(false);
    DateTimePicker3->setFixedWidth(100);
    DateTimePicker2 = form::timePicker(row, str("DateTimePicker2"), 0, 0, 80);
    DateTimePicker2->setEnabled(false);
    DateTimePicker2->setFixedWidth(80);
    RelaisLED = form::led(row, str("RelaisLED"), lcYellow, 0, 0);
    RelaisLED->setFixedSize(12, 13);
    OpenButton = form::button(row, str("OpenButton"), tr("Open"), 0, 0, 65);
    OpenButton->setFixedSize(OpenButton->size());
    ExitButton = form::button(row, str("ExitButton"), tr("Exit"), 0, 0, 65);
    ExitButton->setFixedSize(ExitButton->size());

    layout->addWidget(LED1);
    layout->addWidget(DeviceEdit, 4);
    layout->addWidget(VersionEdit, 3);
    layout->addWidget(DateTimePicker3);
    layout->addWidget(DateTimePicker2);
    layout->addWidget(RelaisLED);
    layout->addWidget(OpenButton);
    layout->addWidget(ExitButton);
    row->setFixedHeight(27);
    central->layout()->addWidget(row);

    form::onClick(OpenButton, this, &TForm1::OpenButtonClick);
    form::onClick(ExitButton, this, &TForm1::ExitButtonClick);
}

void TForm1::createTabControl(QWidget *central)
{
    TabControl1 = new TTabControl(central);
    TabControl1->setObjectName(str("TabControl1"));
    for (const char *caption :
         {QT_TR_NOOP("Date - Time"), QT_TR_NOOP("Alarms I"), QT_TR_NOOP("Alarms II"),
          QT_TR_NOOP("Mode"), QT_TR_NOOP("PWM parameters"), QT_TR_NOOP("Infra RC5 commands"),
          QT_TR_NOOP("Zorvex"), QT_TR_NOOP("Relais"), QT_TR_NOOP("DCF77 synchron"),
          QT_TR_NOOP("Measurements")})
        TabControl1->addTab(tr(caption));
    central->layout()->addWidget(TabControl1);
    static_cast<QVBoxLayout *>(central->layout())->setStretchFactor(TabControl1, 1);
    connect(TabControl1, &TTabControl::OnChange, this, &TForm1::TabControl1Change);
}

void TForm1::createStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(str("StatusBar1"));
    const std::array<int, 5> &widths = kStatusWidths;
    for (int i = 0; i < int(widths.size()); ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(widths[i]);
        StatusBar1->addWidget(panel);
        m_statusPanels[i] = panel;
    }
}

void TForm1::createHiddenMembers(QWidget *central)
{
    // The two queues are fields of the window that FormCreate hides.
    CommandMemo = form::memo(central, str("CommandMemo"), 8, 40, 185, 89);
    // Changed only by mirrorQueue(); an undo history would grow with every tick.
    CommandMemo->setUndoRedoEnabled(false);
    ReceiveMemo = form::memo(central, str("ReceiveMemo"), 200, 40, 185, 89);
    connect(ReceiveMemo, &QPlainTextEdit::textChanged, this, &TForm1::ReceiveMemoChange);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(str("Timer1"));
    Timer1->setInterval(200);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(str("Timer2"));
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);

    OpenDialog = new TFileDialog(TFileDialog::Open, this);
    OpenDialog->setObjectName(str("OpenDialog"));
    SaveDialog = new TFileDialog(TFileDialog::Save, this);
    SaveDialog->setObjectName(str("SaveDialog"));
}

QFrame *TForm1::createPanel(const QString &name)
{
    auto *panel = new QFrame(TabControl1->client());
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::NoFrame);
    panel->hide();
    TabControl1->addPanel(panel);
    return panel;
}

void TForm1::connectLink()
{
    // The link follows the port itself as well (LastCommand and the lamp colour); the window
    // adds what it shows. The receive event reaches the link through ComPort1RxChar.
    connect(m_port, &ClockPort::rxChar, this, &TForm1::ComPort1RxChar);
    connect(m_port, &ClockPort::afterOpen, this, &TForm1::ComPort1AfterOpen);
    connect(m_port, &ClockPort::beforeClose, this, &TForm1::ComPort1BeforeClose);
    connect(m_port, &ClockPort::afterClose, this, &TForm1::ComPort1AfterClose);
    connect(m_port, &ClockPort::failed, this, &TForm1::portFailed);

    connect(m_link, &ClockLink::queueChanged, this, &TForm1::mirrorQueue);
    connect(m_link, &ClockLink::pendingTextChanged, this,
            [this](const QString &text) { setStatusText(4, text); });
    connect(m_link, &ClockLink::answeringChanged, this,
            [this](bool answering) { LED1->setColor(answering ? lcGreen : lcRed); });
    connect(m_link, &ClockLink::cursorRequested, this, [this](ClockLink::Cursor cursor) {
        if (cursor == ClockLink::Cursor::Busy)
            setBusyCursor();
        else
            setArrowCursor();
    });
    connect(m_link, &ClockLink::writeFailed, this, &TForm1::showError);
}

// ---- Helpers -------------------------------------------------------------------------------

void TForm1::queue(const QString &command)
{
    m_link->queueCommand(command);
}

void TForm1::queue(const QStringList &commands)
{
    m_link->queueCommands(commands);
}

void TForm1::setStatusText(int panel, const QString &text)
{
    QLabel *label = statusPanel(panel);
    if (!label)
        return;
    m_statusTexts[panel] = text;
    label->setText(text);
    if (!label->toolTip().isEmpty())
        label->setToolTip(QString());
    if (label->width() != kStatusWidths[panel])
        label->setFixedWidth(kStatusWidths[panel]);
    // The panels keep their widths. DejaVu Sans, which fontconfig gives for MS Sans Serif,
    // runs wider than it: "Zorvex in deap sleep mode" needs 160 of panel 1's 150 pixels (text,
    // frame and indents, measured with Qt 6.4) and would show as "...deap sleep mod". A text
    // that does not fit takes the semi-condensed face (144 pixels), as the alarm column
    // headings do; the others keep the window's face.
    const QFont face = StatusBar1->font();
    if (label->font() != face)
        label->setFont(face);
    if (label->sizeHint().width() > label->width())
        label->setFont(form::condensed(face, QFont::SemiCondensed));
    if (label->sizeHint().width() > label->width())
        widenStatusPanel(panel);
}

void TForm1::widenStatusPanel(int panel)
{
    // A text longer than its panel ("Waiting for /dev/serial/by-id/usb-FTDI_…") widens the
    // panel as far as the status bar has room beside the others; what still does not fit is
    // cut in the middle, the whole text in the tooltip. The next text that fits brings the
    // panel back to its width.
    QLabel *label = statusPanel(panel);
    const QString &text = m_statusTexts[panel];
    int others = 0;
    for (int i = 0; i < int(kStatusWidths.size()); ++i)
        if (i != panel)
            others += kStatusWidths[i];
    // Each panel's spacing and frame, and the size grip.
    const int room = StatusBar1->width() - others - 10 * int(kStatusWidths.size()) - 20;
    const int wanted = label->sizeHint().width();
    const int width = qMax(kStatusWidths[panel], qMin(wanted, room));
    label->setFixedWidth(width);
    if (wanted <= width)
        return;
    const int frame = wanted - label->fontMetrics().horizontalAdvance(text);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, width - frame));
    label->setToolTip(text);
}

QString TForm1::statusText(int panel) const
{
    return panel >= 0 && panel < int(m_statusTexts.size()) ? m_statusTexts[panel] : QString();
}

QLabel *TForm1::statusPanel(int panel) const
{
    if (panel < 0 || panel >= int(m_statusPanels.size()))
        return nullptr;
    return m_statusPanels[panel];
}

void TForm1::setBusyCursor()
{
    AppCursor::setBusy();
}

void TForm1::setArrowCursor()
{
    AppCursor::setArrow();
}

void TForm1::showFileError(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                                text, QMessageBox::Ok, this);
    box->setObjectName(str("MessageBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm1::showError(const QString &text)
{
    // The tick goes on while the box is up; a port that keeps failing must not pile up one
    // box per tick. A further, different text joins the box that is showing.
    if (m_errorBox && m_errorBox->isVisible()) {
        if (!m_errorBox->text().split(QLatin1Char('\n')).contains(text))
            m_errorBox->setText(m_errorBox->text() + QLatin1Char('\n') + text);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                                text, QMessageBox::Ok, this);
    box->setObjectName(str("ErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_errorBox = box;
    box->open();
}

int TForm1::tagOf(const QObject *control)
{
    return control ? control->property("Tag").toInt() : 0;
}

AlarmRow TForm1::alarmRow(int row) const
{
    if (row < 0 || row >= int(AlarmTable.size()))
        return {};
    return AlarmTable[row];
}

QWidget *TForm1::panelOfTab(int index) const
{
    const std::array<QWidget *, 10> panels{DateTimePanel, AlarmPanel, AlarmIIPanel, ModePanel,
                                           PWMPanel,      RC5Panel,   ZorvexPanel,  RelaisPanel,
                                           DCF77Panel,    MeasurementPanel};
    if (index < 0 || index >= int(panels.size()))
        return nullptr;
    return panels[index];
}

void TForm1::mirrorQueue()
{
    // The memo follows the queue change by change, at once: the tick only ever takes the head
    // and senders only append, so the head line is taken out or lines are added at the end,
    // in an edit block through setPosition() (why: docs/notes/window-performance.md, "What a
    // decoder's write costs"). The memo holds one line per command (see memoLines()); should it ever not, it
    // is rewritten, as it is for anything but a head taken or lines appended.
    const QStringList &commands = m_link->commands();
    const qsizetype shown = m_mirroredCommands;
    const qsizetype now = commands.size();
    m_mirroredCommands = now;
    QTextDocument *document = CommandMemo->document();
    const bool lineForLine = shown > 0 && document->blockCount() == shown;
    if (now == 0) {
        CommandMemo->clear();
        return;
    }
    if (lineForLine && now == shown - 1) {
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        cursor.setPosition(document->firstBlock().next().position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
        if (document->blockCount() == now)
            return;
    } else if (lineForLine && now > shown) {
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        cursor.setPosition(document->characterCount() - 1);
        cursor.insertText(QLatin1Char('\n') + memoLines(commands.sliced(shown)));
        cursor.endEditBlock();
        if (document->blockCount() == now)
            return;
    }
    CommandMemo->setPlainText(memoLines(commands));
}

// ---- Connection handlers -------------------------------------------------------------------

void TForm1::FormCreate()
{
    // RxBuffer: the link's framer starts empty and nothing has been received yet.
    m_link->setReplyReceived(false);
    m_link->setAlarmCount(0);
    CommandMemo->hide();
    ReceiveMemo->hide();
    for (QAction *action : {LoadAlarms, SaveAlarms, Loadparameters, Saveparameters,
                            SaveIRcommandhistory})
        action->setEnabled(false);
    m_link->setInitialRead(true);
    setStatusText(0, tr(kNotConnected));
    if (isWhole()) // else completeConstruction() makes them with their panels
        createAlarmRows();
    // A missing or unreadable settings file leaves the defaults; nothing is reported.
    ComPort1->loadSettings(m_settingsPath);
}

void TForm1::OpenButtonClick(QObject *)
{
    if (m_port->connected()) {
        m_port->close();
        setArrowCursor();
    } else if (!m_port->open()) {
        // The queue, the Communication item and the status text stay as they were.
        showError(m_port->errorText());
        // Below the component's text, what the operating system said and what to do about it.
        if (m_errorBox && m_errorBox->informativeText().isEmpty())
            m_errorBox->setInformativeText(m_port->errorDetail());
        return;
    }
    m_link->clearQueue();
    const bool open = m_port->connected();
    Communication1->setEnabled(!open);
    if (!open)
        setStatusText(0, tr(kNotConnected));
}

void TForm1::ComPort1AfterOpen()
{
    OpenButton->setText(tr("Close"));
    LED1->setLit(true);
    if (!Timer1->isActive())
        Timer1->start(m_link->tickInterval());
    TabControl1->setEnabled(true);
    DatePickerChange(DatePicker);
    // The hour-glass and the empty LastCommand are the link's: it follows the open itself.
}

void TForm1::ComPort1BeforeClose()
{
    Timer1->stop();
    LED1->setColor(lcRed);
}

void TForm1::ComPort1AfterClose()
{
    OpenButton->setText(tr("Open"));
    TabControl1->setEnabled(false);
    DeviceEdit->setText(tr(kDeviceStart));
    VersionEdit->setText(tr(kVersionStart));
    LED1->setLit(false);
}

void TForm1::ComPort1RxChar(int Count)
{
    m_link->receive(Count);
}

void TForm1::ReceiveMemoChange()
{
    if (m_receiveMemoBusy)
        return;
    m_receiveMemoBusy = true;
    while (!ReceiveMemo->toPlainText().isEmpty()) {
        const QStringList lines = ReceiveMemo->toPlainText().split(QLatin1Char('\n'));
        ReceiveMemo->clear();
        // The same road as a received line: ReplyReceived, the decoders, linesDecoded.
        m_link->receiveLines(lines);
    }
    m_receiveMemoBusy = false;
}

void TForm1::ExitButtonClick(QObject *)
{
    if (m_port->connected())
        m_port->close();
    Timer1->stop();
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // FormClose: the port is closed first; the queue is left as it is.
    if (m_port->connected())
        m_port->close();
    Timer1->stop();
    event->accept();
}

void TForm1::Refresh1Click(QObject *)
{
    m_link->refresh();
}

void TForm1::Timer1Timer()
{
    m_link->tick();
    // A command carrying the computer's time moves its tick; the pace goes on from there.
    if (Timer1->isActive() && Timer1->interval() != m_link->tickInterval())
        Timer1->start(m_link->tickInterval());
}

void TForm1::Communication1Click(QObject *)
{
    // Waiting for a lost port: the watcher holds off while the dialog is up, and a port (or
    // any setting) chosen there ends the waiting; the next open is the user's.
    const bool waiting = m_reconnect->waiting();
    m_reconnect->stop();
    const PortSettings before = ComPort1->settings();
    ShowSetupDialog(ComPort1, this);
    if (waiting && ComPort1->settings() == before)
        m_reconnect->resume();
    else if (waiting)
        setStatusText(0, tr(kNotConnected));
}

void TForm1::About1Click(QObject *)
{
    QMessageBox box(QMessageBox::NoIcon, tr("About Zorvex Clock"), QString(), QMessageBox::Ok, this);
    box.setObjectName(str("AboutBox"));
    box.setIconPixmap(windowIcon().pixmap(64, 64));
    box.setTextFormat(Qt::RichText);
    box.setText(tr("<h3>Zorvex Clock %1</h3>"
                    "<p>The control panel of the Zorvex rotating-LED clock: its time, alarms, "
                    "modes, coil drive, relay, infrared and sensors over one serial port, and "
                    "the sensors' history.</p>"
                    "<p>Copyright 2026-2027 The Zorvex Clock developers.</p>"
                    "<p>This program is free software: you can redistribute it and/or modify it "
                    "under the terms of the GNU General Public License as published by the Free "
                    "Software Foundation, either version 3 of the License, or (at your option) "
                    "any later version. It comes with ABSOLUTELY NO WARRANTY.</p>")
                    .arg(str(ZORVEX_VERSION)));
    box.exec();
}

void TForm1::Savesettings1Click(QObject *)
{
    // A settings file that cannot be written is ignored, as a missing one is at start.
    ComPort1->storeSettings(m_settingsPath);
}

void TForm1::portFailed(const QString &text)
{
    Timer1->stop();
    showLossError(text);
    reportUnsentCommands();
    // Closing from inside the port's own error signal would tear the device down under it.
    QMetaObject::invokeMethod(this, &TForm1::closeAfterFailure, Qt::QueuedConnection);
}

void TForm1::reportUnsentCommands()
{
    const QString text = unsentCommandsText(m_link->commands().size());
    if (!text.isEmpty())
        showError(text); // a line of its own in the box showing
}

void TForm1::closeAfterFailure()
{
    if (m_port->connected())
        OpenButtonClick(OpenButton); // its close branch
}

void TForm1::TabControl1Change(QObject *)
{
    const int index = TabControl1->tabIndex();
    // Which of its two panels "Alarms II" shows is the alarm table's rule.
    const AlarmsIIPanels alarmsII = alarmsIIPanels(index, m_link->alarmCount());
    const std::array<std::pair<QWidget *, bool>, 11> panels{{
        {DateTimePanel, index == 0},
        {AlarmPanel, index == 1},
        {AlarmIIPanel, alarmsII.rowsShown},
        {AlarmIIDisablePanel, alarmsII.noticeShown},
        {ModePanel, index == 3},
        {PWMPanel, index == 4},
        {RC5Panel, index == 5},
        {ZorvexPanel, index == 6},
        {RelaisPanel, index == 7},
        {DCF77Panel, index == 8},
        {MeasurementPanel, index == 9},
    }};
    for (const auto &[panel, shown] : panels)
        if (!shown)
            panel->hide();
    for (const auto &[panel, shown] : panels)
        if (shown)
            panel->show();
}

void TForm1::DateTime1Click(QObject *Sender)
{
    // Selecting from code raises no change notification, so the panels are switched here.
    TabControl1->setTabIndex(tagOf(Sender));
    TabControl1Change(Sender);
}

} // namespace zorvex
