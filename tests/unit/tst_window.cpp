// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the start state of every field, the menus, the status bar, the alarm rows,
// the tab switching, and the connection handlers driven over an in-memory port.

#include "testmain.h"
#include "windowfixture.h"

#include "clock/alarms.h"
#include "clock/coildrive.h"
#include "clock/infrared.h"
#include "clock/mode.h"
#include "clock/sensors.h"
#include "serial/comport.h"
#include "ui/appcursor.h"
#include "ui/filedialog.h"
#include "ui/hexedit.h"
#include "ui/led.h"
#include "ui/spinedit.h"
#include "ui/tabcontrol.h"
#include "link/latin1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

using namespace zorvex;

namespace {

// The design's kinds by class name.
const char *const kLed = "zorvex::TLED";
// fields() compares these with metaObject()->className(), which gives the exact class with its
// namespace. That is how a TLEDLabel is told from a plain TLED, although a cast to TLED succeeds
// for both.
const char *const kLedLabel = "zorvex::TLEDLabel";
const char *const kEdit = "QLineEdit";
const char *const kHex = "zorvex::THexEdit";
const char *const kSpin = "zorvex::TSpinEdit";
const char *const kCheck = "QCheckBox";
const char *const kButton = "QPushButton";
const char *const kDate = "QDateEdit";
const char *const kTime = "QTimeEdit";
const char *const kMemo = "QPlainTextEdit";

// A field's own enabled state (the tab control is disabled at start, which disables all the
// panels' fields with it).
bool ownEnabled(const QWidget *w)
{
    // Qt sets WA_ForceDisabled on a widget that was itself disabled by setEnabled(false), and not
    // on children that are disabled only through their parent. isEnabled() would report false for
    // each field on a panel until the port is opened.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Covers the kinds that have a read-only property. QDateEdit and QTimeEdit come in through
// QAbstractSpinBox. Buttons, check boxes and lamps have no such property and report false, which
// is what their rows in fields_data() expect.
bool readOnlyOf(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(w))
        return m->isReadOnly();
    if (auto *b = qobject_cast<const QAbstractSpinBox *>(w))
        return b->isReadOnly();
    return false;
}

// The text a field shows: caption, text or value, by kind.
QString shownText(const QWidget *w)
{
    // The TLEDLabel test has to stay before the TLED test: a TLEDLabel is a TLED too, so the other
    // order would return an empty string for it and lose its caption.
    if (auto *l = qobject_cast<const TLEDLabel *>(w))
        return l->caption();
    if (qobject_cast<const TLED *>(w))
        return QString();
    // Number fields are read through value(), not through their displayed text, so the result is
    // plain decimal for hex fields as well: a THexEdit holding 31 gives "31".
    if (auto *sp = qobject_cast<const TSpinEdit *>(w))
        return QString::number(sp->value());
    if (auto *h = qobject_cast<const THexEdit *>(w))
        return QString::number(h->value());
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(w))
        return m->toPlainText();
    // Date and time editors end here. Their rows in fields_data() leave the text column empty, so
    // their content is not checked by fields().
    return QString();
}

// "checked", "unchecked" for check boxes, "lit" or "dark" for lamps, "" otherwise.
QString stateOf(const QWidget *w)
{
    if (auto *c = qobject_cast<const QCheckBox *>(w))
        return c->isChecked() ? str("checked") : str("unchecked");
    // TLEDLabel passes this cast as well, so lamps with a caption report "lit" or "dark" in the
    // same way as plain ones.
    if (auto *l = qobject_cast<const TLED *>(w))
        return l->lit() ? str("lit") : str("dark");
    return QString();
}

// Both bounds go into one string, for example "-10..10" for TempOffsetSpinEdit, so a failed
// comparison prints the whole range. Widgets that are neither spin nor hex fields give an empty
// string.
QString rangeOf(const QWidget *w)
{
    if (auto *sp = qobject_cast<const TSpinEdit *>(w))
        return QStringLiteral("%1..%2").arg(sp->minValue()).arg(sp->maxValue());
    if (auto *h = qobject_cast<const THexEdit *>(w))
        return QStringLiteral("%1..%2").arg(h->minValue()).arg(h->maxValue());
    return QString();
}

// -1 stands for a widget without a length limit property. It must differ from 0, which is what a
// spin field without a maximum length reports.
int maxLengthOf(const QWidget *w)
{
    if (auto *sp = qobject_cast<const TSpinEdit *>(w))
        return sp->maxLength();
    if (auto *h = qobject_cast<const THexEdit *>(w))
        return h->maxLength();
    return -1;
}

// -1 stands for a widget that is no lamp, and the rows of fields_data() give the same value for
// those.
int colorOf(const QWidget *w)
{
    if (auto *l = qobject_cast<const TLED *>(w))
        return l->color();
    return -1;
}

// The panel a field stands on ("" for the top row).
QString panelOf(const QWidget *w, const TForm1 &form)
{
    // panelOfTab() yields one panel for each of the ten tabs. Tab 2 has a second panel,
    // AlarmIIDisablePanel, which this loop does not reach, so it gets its own test afterwards.
    for (int i = 0; i < 10; ++i) {
        const QWidget *panel = form.panelOfTab(i);
        // isAncestorOf() looks through the levels in between, so a field in a container on the
        // panel is still found.
        if (panel && panel->isAncestorOf(w))
            return panel->objectName();
    }
    if (form.AlarmIIDisablePanel->isAncestorOf(w))
        return form.AlarmIIDisablePanel->objectName();
    return QString();
}

QStringList labelTexts(const QWidget *panel)
{
    // Only direct children are taken, so labels inside nested widgets are left out. The order is
    // that of the child list, and panelLabels() sorts before it compares.
    QStringList texts;
    for (const QLabel *label : panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        texts.append(label->text());
    return texts;
}

// Layout checks need the window laid out at its design size.
void showLaidOut(TForm1 &form)
{
    // Qt computes final geometry when a window is shown, so positions, tab rectangles and grabbed
    // images are meaningful only after this call. Tests that only ask isVisibleTo() or isHidden()
    // do without it.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

// Used in failure messages. A rectangle at 16,24 that is 25 wide and 21 high reads "(16,24
// 25x21)".
QString rect(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The limits of the window's spin and hex fields and the tags of its shared buttons as the
// clock's documentation gives them, written here and nowhere else in the tests. Each entry
// names the FieldLimits the window builds the field from: the tests check the FieldLimits against
// these values and the widget against its FieldLimits.
struct LimitEntry
{
    const char *name; // the field's name; the alarm rows' field is checked on row 0
    // This must remain a reference. widgetName() recognises the alarm rows' entry by comparing
    // addresses, and a copy of the FieldLimits would no longer match.
    const FieldLimits &field;
    int min;
    int max;
    int maxLength; // 0: no maximum given
};
// fieldLimits_data() makes one test per entry, and everySpinAndHexFieldHasItsLimits() fails for a
// spin or hex field that is neither named here nor an alarm row's. A new field of those kinds
// therefore needs a new entry.
const LimitEntry kLimits[] = {
    {"Alm00SpinEdit", field::AlmSpinEdit, 0, 127, 3},
    {"ASTSpinEdit", field::ASTSpinEdit, 0, 65535, 5},
    {"FromSpinEdit", field::FromSpinEdit, 0, 23, 2},
    {"ToSpinEdit", field::ToSpinEdit, 0, 23, 2},
    {"CurrentPulseSpinEdit", field::CurrentPulseSpinEdit, 0, 255, 3},
    {"CurrentPeriodSpinEdit", field::CurrentPeriodSpinEdit, 0, 256, 3},
    {"RunPulseSpinEdit", field::RunPulseSpinEdit, 0, 48, 0},
    {"SleepPulseSpinEdit", field::SleepPulseSpinEdit, 0, 48, 0},
    {"NewRPulseSpinEdit", field::NewRPulseSpinEdit, 0, 48, 0},
    {"NewSPulseSpinEdit", field::NewSPulseSpinEdit, 0, 48, 0},
    {"AddressHexEdit", field::AddressHexEdit, 0, 31, 2},
    {"CommandHexEdit", field::CommandHexEdit, 0, 255, 2},
    {"RelaisSpinEdit", field::RelaisSpinEdit, 0, 255, 3},
    {"RelOnIrSpinEdit", field::RelOnIrSpinEdit, 0, 255, 3},
    {"TempOffsetSpinEdit", field::TempOffsetSpinEdit, -10, 10, 3},
    {"HumidityOffsetSpinEdit", field::HumidityOffsetSpinEdit, -10, 10, 3},
    {"PressureOffsetSpinEdit", field::PressureOffsetSpinEdit, -10, 10, 3},
};

// Pairs a button's expected object name and tag with the FieldLimits it is built from.
// tagsOfSharedHandlers() compares name and tag on both sides.
struct TagEntry
{
    const char *name;
    const FieldLimits &field;
    int tag;
};
// Tags are not unique: 0, 1 and 20 each occur more than once. A tag therefore cannot identify a
// button by itself, and the lookups go by object name.
const TagEntry kTags[] = {
    {"RereadAlarmsButton", field::RereadAlarmsButton, 0},
    {"DisableAlarmsButton", field::DisableAlarmsButton, 1},
    {"ClearAlarmSoundButton", field::ClearAlarmSoundButton, -10},
    {"SendAlarmsButton", field::SendAlarmsButton, 0},
    {"RereadAlarms2Button", field::RereadAlarms2Button, 20},
    {"DisableAlarms2Button", field::DisableAlarms2Button, 21},
    {"ClearAlarmSound2Button", field::ClearAlarmSound2Button, 0},
    {"SendAlarms2Button", field::SendAlarms2Button, 20},
    {"SendPwmButton", field::SendPwmButton, 0},
    {"Button1", field::Button1, 1},
    {"SendTempOffsetButton", field::SendTempOffsetButton, 128},
    {"SendHumidityOffsetButton", field::SendHumidityOffsetButton, 64},
    {"SendPressureOffsetButton", field::SendPressureOffsetButton, 32},
};

// The object name a FieldLimits gives its widget: its own, or row 0's for the alarm rows' field.
QString widgetName(const FieldLimits &spec)
{
    // AlmSpinEdit serves forty widgets, so its name is just the common ending "SpinEdit". Row 0's
    // prefix turns it into "Alm00SpinEdit", the name that kLimits lists. Other entries carry the
    // full object name.
    return &spec == &field::AlmSpinEdit ? str("Alm00") + str(spec.name) : str(spec.name);
}

} // namespace

// Qt Test runs each private slot as a test. init() builds a new window beforehand and cleanup()
// destroys it afterwards, for each data row too, so tests share no window state and can run alone
// or in a different order. The class is declared in a .cpp, so its moc output must be included at
// the end, or Q_OBJECT's functions are undefined at link time.
class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init and cleanup are names that Qt Test looks up: it calls them around each test function
    // and each data row and does not count them as tests. Renamed, they would run as ordinary
    // tests and f would stay null.
    void init();
    void cleanup();

    void window();
    void membersCarryTheirDesignNames();
    // Qt Test calls a slot ending in _data first, to fill the table its partner reads with QFETCH.
    // The two names must match apart from the suffix, and so must the column names and types.
    void fields_data();
    void fields();
    void fieldLimits_data();
    void fieldLimits();
    void everySpinAndHexFieldHasItsLimits();
    void panelLabels_data();
    void panelLabels();
    void tabs();
    void menus();
    void aboutSaysVersionAndLicence();
    void statusBar();
    void statusTextsFitTheirPanels_data();
    void statusTextsFitTheirPanels();
    void hiddenMembers();
    void alarmRows_data();
    void alarmRows();
    void tagsOfSharedHandlers_data();
    void tagsOfSharedHandlers();

    void viewItemsSelectTheirPanel_data();
    void viewItemsSelectTheirPanel();
    void alarmsIIFollowsTheCountAtTheNextSelection();
    void userTabChangeShowsItsPanel();

    void openStartsTheLink();
    void pollAfterOpenAndReread();
    void ledFollowsTheClock();
    void pendingCountInPanel4_data();
    void pendingCountInPanel4();
    void refreshAppendsTheRefreshList();
    void closeByOpenButton();
    void reopenStartsAgainAtP();
    void openFailureShowsOneBoxAndChangesNothing();
    void writeFailuresShowOneBox();
    void lostDeviceClosesThePortOnce();
    void leavingClosesThePortFirst_data();
    void leavingClosesThePortFirst();
    void commandMemoMirrorsTheQueue();
    void receiveMemoDispatchesAndEmpties();
    void fileErrorBox();
    void busyCursorIsNotStacked();

    void settingsLoadedFromTheGivenFile();
    void saveSettingsWritesTheGivenFile();
    void fileDialogs();
    void fileMenuSetsTheShownDialogUpEachUse();

    void panelsAreReadable();

private:
    // Owns the window under test and the in-memory port it talks to. It is set from init() to
    // cleanup(), except in settingsLoadedFromTheGivenFile(), which destroys it early and builds
    // fixtures of its own.
    std::unique_ptr<WindowFixture> f;
};

void TestWindow::init()
{
    // No settings text is passed, so this window starts with the default port settings.
    f = std::make_unique<WindowFixture>();
}

void TestWindow::cleanup()
{
    // The window goes first. reset() on an already empty pointer does nothing, so a test may have
    // dropped the fixture itself.
    f.reset();
    // The hook is static and outlives the fixture. One left over from fileDialogs() would answer
    // the dialogs of later tests, and fileMenuSetsTheShownDialogUpEachUse() would wait in vain for
    // a real dialog.
    TFileDialog::executeHook = nullptr;
}

// Checks the window as constructed, before a port is opened: its title, size and font, and the
// link state that the connection tests start from.
void TestWindow::window()
{
    TForm1 &form = f->form();
    QCOMPARE(form.objectName(), str("Form1"));
    QCOMPARE(form.windowTitle(), str("Zorvex clock V3.09"));
    QCOMPARE(form.size(), QSize(751, 641));
    QCOMPARE(form.menuBar()->objectName(), str("MainMenu1"));
    // "MS Sans Serif" 8 pt, or the system's sans-serif at 8 pt where it is missing.
    const QFontInfo info(form.font());
    // QFontInfo describes the font really used, whose size may be fractional after matching, so it
    // is rounded before the comparison with 8.
    QCOMPARE(qRound(info.pointSizeF()), 8);
    // Rejects a serif substitute: "DejaVu Serif" fails, "MS Sans Serif" passes because it also
    // contains "Sans", and "Arial" passes because it contains neither word.
    QVERIFY(!info.family().contains(str("Serif")) || info.family().contains(str("Sans")));
    // A child widget shows that the font is in force below the window as well.
    QCOMPARE(form.DeviceEdit->font().pointSize(), 8);

    // The link's start state (FormCreate).
    QCOMPARE(form.link().alarmCount(), 0);
    // True from construction. It is turned off once the first read is over, and
    // reopenStartsAgainAtP() checks that opening again does not turn it back on.
    QVERIFY(form.link().initialRead());
    QVERIFY(!form.link().replyReceived());
    QVERIFY(form.link().lastCommand().isEmpty());
    QVERIFY(form.link().commands().isEmpty());
    QVERIFY(form.link().rxBuffer().isEmpty());
    QVERIFY(!AppCursor::busy());
    // The window talks through the fixture's port, while ComPort1 still exists beside it as the
    // holder of the port settings.
    QCOMPARE(form.port(), &f->port());
    QVERIFY(form.ComPort1);
    QCOMPARE(form.ComPort1->objectName(), str("ComPort1"));
}

// Other tests find widgets by object name, so each name must equal the member's and occur once.
// The comparison is case sensitive: relaisOffButton and DCFWaitSyncLEDlabel differ in case from
// their neighbours.
void TestWindow::membersCarryTheirDesignNames()
{
    TForm1 &w = f->form();
// The name is stringized and also used as the member, so the two cannot drift apart in this list.
// Renaming a member breaks the build here, and renaming only the object fails the test.
#define FIELD(name) std::pair<const char *, QObject *>{#name, w.name}
    const std::pair<const char *, QObject *> members[] = {
        FIELD(LED1), FIELD(DeviceEdit), FIELD(VersionEdit), FIELD(DateTimePicker3),
        FIELD(DateTimePicker2), FIELD(RelaisLED), FIELD(OpenButton), FIELD(ExitButton),
        FIELD(TabControl1), FIELD(StatusBar1), FIELD(CommandMemo), FIELD(ReceiveMemo),
        FIELD(Timer1), FIELD(Timer2), FIELD(OpenDialog), FIELD(SaveDialog), FIELD(ComPort1),
        FIELD(LoadAlarms), FIELD(SaveAlarms), FIELD(Loadparameters), FIELD(Saveparameters),
        FIELD(SaveIRcommandhistory), FIELD(ExitMenuItem), FIELD(DateTime1), FIELD(Alarms1),
        FIELD(AlarmsII1), FIELD(Mode1), FIELD(PWM1), FIELD(Rc5commands1), FIELD(Zorvex1),
        FIELD(Relais1), FIELD(DCF771), FIELD(Measurements1), FIELD(Refresh1),
        FIELD(Communication1), FIELD(Savesettings1),
        FIELD(DateTimePanel), FIELD(AlarmPanel), FIELD(AlarmIIPanel), FIELD(AlarmIIDisablePanel),
        FIELD(ModePanel), FIELD(PWMPanel), FIELD(RC5Panel), FIELD(ZorvexPanel),
        FIELD(RelaisPanel), FIELD(DCF77Panel), FIELD(MeasurementPanel),
        FIELD(TimeInvalidLED), FIELD(ZorvexDatePicker), FIELD(ZorvexWdayEdit),
        FIELD(ZorvexTimePicker), FIELD(DatePicker), FIELD(WdayEdit), FIELD(TimePicker),
        FIELD(SendDateButton), FIELD(SendTimeButton), FIELD(ClearSecButton),
        FIELD(RefreshTimeCheckBox),
        FIELD(Alm00Edit), FIELD(Alm00EnableCheckBox), FIELD(Alm00W1CheckBox),
        FIELD(Alm00W2CheckBox), FIELD(Alm00W3CheckBox), FIELD(Alm00W4CheckBox),
        FIELD(Alm00W5CheckBox), FIELD(Alm00W6CheckBox), FIELD(Alm00W7CheckBox),
        FIELD(Alm00TimePicker), FIELD(Alm00IgnoreHourCheckBox), FIELD(Alm00PonCheckBox),
        FIELD(Alm00PoffCheckBox), FIELD(Alm00SoundCheckBox), FIELD(Alm00RelOnCheckBox),
        FIELD(Alm00SpinEdit), FIELD(Alm00SendButton), FIELD(RereadAlarmsButton),
        FIELD(DisableAlarmsButton), FIELD(ClearAlarmSoundButton), FIELD(SendAlarmsButton),
        FIELD(RereadAlarms2Button), FIELD(DisableAlarms2Button), FIELD(ClearAlarmSound2Button),
        FIELD(SendAlarms2Button),
        FIELD(ASTCheckBox), FIELD(WURCheckBox), FIELD(NCDCheckBox), FIELD(ReInitCheckBox),
        FIELD(DCF77SyncCheckBox), FIELD(ZorvexTimeSyncCheckBox), FIELD(HourSoundCheckBox),
        FIELD(SoundModeCheckBox), FIELD(ASTSpinEdit), FIELD(SendASTButton), FIELD(FromSpinEdit),
        FIELD(ToSpinEdit), FIELD(SendModeButton), FIELD(SendSoundParButton),
        FIELD(CoilHpLED), FIELD(CoilLpLED), FIELD(CoilNoLED), FIELD(CurrentPulseSpinEdit),
        FIELD(CurrentPeriodSpinEdit), FIELD(RunPulseSpinEdit), FIELD(SleepPulseSpinEdit),
        FIELD(NewRPulseSpinEdit), FIELD(NewSPulseSpinEdit), FIELD(SendPwmButton),
        FIELD(Button1), FIELD(Button2), FIELD(Button3),
        FIELD(ErrorLED), FIELD(InvalidTimeCheckBox), FIELD(DeapSleepCheckBox),
        FIELD(StandByCheckBox), FIELD(SleepCheckBox), FIELD(CoilCheckBox), FIELD(IndexCheckBox),
        FIELD(IndexLED), FIELD(StartButton), FIELD(StopButton), FIELD(RemainingTimeEdit),
        FIELD(SelfAddressEdit), FIELD(RC5AddressEdit), FIELD(RC5CommandEdit),
        FIELD(AddressHexEdit), FIELD(CommandHexEdit), FIELD(Rc5Button), FIELD(IRPacketMemo),
        FIELD(SaveHistoryButton), FIELD(RelaisLEDLabel), FIELD(RelaisSpinEdit),
        FIELD(RelaisOnButton), FIELD(RelaisRemainingEdit), FIELD(relaisOffButton),
        FIELD(RelOnIrSpinEdit), FIELD(RelaisOnIrButton),
        FIELD(DCFWaitSyncLEDlabel), FIELD(DCFErrorLEDLabel), FIELD(DCFParityErrorLEDLabel),
        FIELD(DCFReadyLEDLabel), FIELD(DCFSummerTimeLEDLabel), FIELD(DCFEnabledLEDLabel),
        FIELD(DCFYearEdit), FIELD(DCFMonthEdit), FIELD(DCFDayEdit), FIELD(DCFWDayEdit),
        FIELD(DCFHourEdit), FIELD(DCFMinuteEdit), FIELD(DCFSuccessEdit), FIELD(DCFButton),
        FIELD(DCFClearButton), FIELD(LightEdit), FIELD(TemperatureEdit), FIELD(HumidityEdit),
        FIELD(AirPressureEdit), FIELD(TempOffsetSpinEdit), FIELD(HumidityOffsetSpinEdit),
        FIELD(PressureOffsetSpinEdit), FIELD(SendTempOffsetButton),
        FIELD(SendHumidityOffsetButton), FIELD(SendPressureOffsetButton),
    };
#undef FIELD
    for (const auto &[name, object] : members) {
        // A member that was never created stops the test here, with its name in the message,
        // before the pointer is used.
        QVERIFY2(object, name);
        QCOMPARE(object->objectName(), str(name));
        // The name is unique in the window.
        const auto same = w.findChildren<QObject *>(str(name));
        // A second object of the same name would make findChild() return whichever comes first in
        // the tree, and lookups elsewhere in these tests would become ambiguous.
        QVERIFY2(same.size() == 1, name);
    }
}

// One row per field, with the object name as the row's tag. The values describe the window before
// the port is opened.
void TestWindow::fields_data()
{
    // The exact class name, compared as a string. A field swapped for a subclass fails even though
    // casts to the old class would still work.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("text");  // caption, text or value
    QTest::addColumn<QString>("state"); // checked / unchecked, lit / dark
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("color");

    // The tag doubles as the lookup key in fields(), so name must be the exact object name. A
    // misspelt one shows up as zero widgets found.
    auto row = [](const char *name, const char *kind, const char *panel, const char *text,
                  const char *state, bool enabled, bool readOnly, int color) {
        QTest::newRow(name) << str(kind) << str(panel) << QString::fromUtf8(text) << str(state)
                            << enabled << readOnly << color;
    };
    // Short names for the two bool columns, enabled first and readOnly second. They are
    // independent: IRPacketMemo is enabled and read-only, while DeviceEdit is disabled but not
    // read-only.
    const bool on = true, off = false;

    // Top row.
    row("LED1", kLed, "", "", "dark", on, off, lcRed);
    row("DeviceEdit", kEdit, "", "Press open to connect to the clock", "", off, off, -1);
    row("VersionEdit", kEdit, "", "Version not read", "", off, off, -1);
    // The empty text makes no claim about the date, since shownText() does not read date and time
    // editors.
    row("DateTimePicker3", kDate, "", "", "", off, off, -1);
    row("DateTimePicker2", kTime, "", "", "", off, off, -1);
    row("RelaisLED", kLed, "", "", "dark", on, off, lcYellow);
    row("OpenButton", kButton, "", "Open", "", on, off, -1);
    row("ExitButton", kButton, "", "Exit", "", on, off, -1);

    // Date - Time.
    const char *dt = "DateTimePanel";
    row("TimeInvalidLED", kLed, dt, "", "dark", on, off, lcRed);
    // The Zorvex side of this panel is disabled from the start while DatePicker and TimePicker
    // accept input. WdayEdit is disabled although it stands on the computer side.
    row("ZorvexDatePicker", kDate, dt, "", "", off, off, -1);
    row("ZorvexWdayEdit", kEdit, dt, "1", "", off, off, -1);
    row("ZorvexTimePicker", kTime, dt, "", "", off, off, -1);
    row("DatePicker", kDate, dt, "", "", on, off, -1);
    row("WdayEdit", kEdit, dt, "1", "", off, off, -1);
    row("TimePicker", kTime, dt, "", "", on, off, -1);
    row("SendDateButton", kButton, dt, "Send Date", "", on, off, -1);
    row("SendTimeButton", kButton, dt, "Send Time", "", on, off, -1);
    row("ClearSecButton", kButton, dt, "Clear seconds", "", on, off, -1);
    row("RefreshTimeCheckBox", kCheck, dt, "Refresh time", "checked", on, off, -1);

    // Alarms I and II: row 0 and the bulk buttons (rows 1 to 39: alarmRows()).
    const char *a1 = "AlarmPanel";
    const char *a2 = "AlarmIIPanel";
    row("Alm00Edit", kEdit, a1, "00", "", off, off, -1);
    row("Alm00EnableCheckBox", kCheck, a1, "", "unchecked", on, off, -1);
    // W1 and W7 stand for the weekday boxes here. alarmRows() goes through all seven of them in
    // each row.
    row("Alm00W1CheckBox", kCheck, a1, "", "unchecked", on, off, -1);
    row("Alm00W7CheckBox", kCheck, a1, "", "unchecked", on, off, -1);
    row("Alm00TimePicker", kTime, a1, "", "", on, off, -1);
    row("Alm00IgnoreHourCheckBox", kCheck, a1, "", "unchecked", on, off, -1);
    row("Alm00PonCheckBox", kCheck, a1, "", "unchecked", on, off, -1);
    row("Alm00PoffCheckBox", kCheck, a1, "", "unchecked", on, off, -1);
    row("Alm00SoundCheckBox", kCheck, a1, "", "unchecked", on, off, -1);
    row("Alm00RelOnCheckBox", kCheck, a1, "", "unchecked", on, off, -1);
    row("Alm00SpinEdit", kSpin, a1, "0", "", on, off, -1);
    row("Alm00SendButton", kButton, a1, "Send", "", on, off, -1);
    row("RereadAlarmsButton", kButton, a1, "Reread alarms", "", on, off, -1);
    row("DisableAlarmsButton", kButton, a1, "Disable all alarms", "", on, off, -1);
    row("ClearAlarmSoundButton", kButton, a1, "Clear alarm sound", "", on, off, -1);
    row("SendAlarmsButton", kButton, a1, "Send all alarms", "", on, off, -1);
    row("RereadAlarms2Button", kButton, a2, "Reread alarms", "", on, off, -1);
    row("DisableAlarms2Button", kButton, a2, "Disable all alarms", "", on, off, -1);
    row("ClearAlarmSound2Button", kButton, a2, "Clear alarm sound", "", on, off, -1);
    row("SendAlarms2Button", kButton, a2, "Send all alarms", "", on, off, -1);

    // Mode.
    const char *mo = "ModePanel";
    row("ASTCheckBox", kCheck, mo, "Auto standby", "unchecked", on, off, -1);
    row("WURCheckBox", kCheck, mo, "Wake up in Run mode", "unchecked", on, off, -1);
    row("NCDCheckBox", kCheck, mo, "No coil drive in Sleep mode", "unchecked", on, off, -1);
    row("ReInitCheckBox", kCheck, mo, "Reread time at midnight", "unchecked", on, off, -1);
    row("DCF77SyncCheckBox", kCheck, mo, "DCF77 synchronization", "unchecked", on, off, -1);
    // The one field of this panel that starts disabled on its own account, so it stays unusable
    // when opening the port enables the tab control.
    row("ZorvexTimeSyncCheckBox", kCheck, mo, "Zorvex's time synchronization", "unchecked",
        off, off, -1);
    row("HourSoundCheckBox", kCheck, mo, "Sound at hour change", "unchecked", on, off, -1);
    row("SoundModeCheckBox", kCheck, mo, "Sound mode", "unchecked", on, off, -1);
    row("ASTSpinEdit", kSpin, mo, "0", "", on, off, -1);
    // The trailing space belongs to the caption. Captions are compared character by character, so
    // trimming it on one side fails the row.
    row("SendASTButton", kButton, mo, "Send ", "", on, off, -1);
    row("FromSpinEdit", kSpin, mo, "0", "", on, off, -1);
    row("ToSpinEdit", kSpin, mo, "0", "", on, off, -1);
    row("SendModeButton", kButton, mo, "Send mode", "", on, off, -1);
    row("SendSoundParButton", kButton, mo, "Send times", "", on, off, -1);

    // PWM parameters.
    const char *pw = "PWMPanel";
    row("CoilHpLED", kLed, pw, "", "dark", on, off, lcRed);
    row("CoilLpLED", kLed, pw, "", "dark", on, off, lcYellow);
    row("CoilNoLED", kLed, pw, "", "dark", on, off, lcGreen);
    // The four "Current", "Run" and "Sleep" fields are disabled displays that start at 32. The two
    // "New" fields below take input and start at 40 and 12, inside their range of 0 to 48.
    row("CurrentPulseSpinEdit", kSpin, pw, "32", "", off, off, -1);
    row("CurrentPeriodSpinEdit", kSpin, pw, "32", "", off, off, -1);
    row("RunPulseSpinEdit", kSpin, pw, "32", "", off, off, -1);
    row("SleepPulseSpinEdit", kSpin, pw, "32", "", off, off, -1);
    row("NewRPulseSpinEdit", kSpin, pw, "40", "", on, off, -1);
    row("NewSPulseSpinEdit", kSpin, pw, "12", "", on, off, -1);
    row("SendPwmButton", kButton, pw, "Send", "", on, off, -1);
    row("Button1", kButton, pw, "Dafault", "", on, off, -1);
    row("Button2", kButton, pw, "Start", "", on, off, -1);
    row("Button3", kButton, pw, "Stop", "", on, off, -1);

    // Infra RC5 commands.
    const char *rc = "RC5Panel";
    // Disabled and read-only at the same time, unlike VersionEdit in the top row, which is only
    // disabled. The two columns keep these cases apart.
    row("SelfAddressEdit", kEdit, rc, "", "", off, on, -1);
    row("RC5AddressEdit", kEdit, rc, "", "", off, on, -1);
    row("RC5CommandEdit", kEdit, rc, "", "", off, on, -1);
    row("AddressHexEdit", kHex, rc, "0", "", on, off, -1);
    row("CommandHexEdit", kHex, rc, "0", "", on, off, -1);
    row("Rc5Button", kButton, rc, "Send", "", on, off, -1);
    // The memo stays enabled so that its text can be scrolled and selected, and is read-only
    // against typing. Its empty text is not compared here; hiddenMembers() and
    // receiveMemoDispatchesAndEmpties() look at the memo further.
    row("IRPacketMemo", kMemo, rc, "", "", on, on, -1);
    row("SaveHistoryButton", kButton, rc, "Save", "", on, off, -1);

    // Zorvex.
    const char *zo = "ZorvexPanel";
    row("ErrorLED", kLed, zo, "", "dark", on, off, lcRed);
    // Starts checked, unlike the other state boxes of this panel, while the matching lamp
    // TimeInvalidLED on DateTimePanel starts dark. The boxes here are disabled, so the user cannot
    // toggle them.
    row("InvalidTimeCheckBox", kCheck, zo, "Time invalid", "checked", off, off, -1);
    row("DeapSleepCheckBox", kCheck, zo, "In Deep Sleep mode", "unchecked", off, off, -1);
    row("StandByCheckBox", kCheck, zo, "In StandBy mode", "unchecked", off, off, -1);
    row("SleepCheckBox", kCheck, zo, "In Sleep mode", "unchecked", off, off, -1);
    row("CoilCheckBox", kCheck, zo, "High power on coil", "unchecked", off, off, -1);
    row("IndexCheckBox", kCheck, zo, "Index LED on", "unchecked", off, off, -1);
    row("IndexLED", kLed, zo, "", "dark", on, off, lcGreen);
    row("StartButton", kButton, zo, "Start", "", on, off, -1);
    row("StopButton", kButton, zo, "Stop", "", on, off, -1);
    row("RemainingTimeEdit", kEdit, zo, "", "", off, on, -1);

    // Relais.
    const char *re = "RelaisPanel";
    row("RelaisLEDLabel", kLedLabel, re, "Relais is on", "dark", on, off, lcYellow);
    row("RelaisSpinEdit", kSpin, re, "0", "", on, off, -1);
    // Starts disabled while relaisOffButton is enabled, so the relais can be turned off but not on
    // at first.
    row("RelaisOnButton", kButton, re, "Turn On", "", off, off, -1);
    row("RelaisRemainingEdit", kEdit, re, "0", "", off, off, -1);
    row("relaisOffButton", kButton, re, "Turn Off", "", on, off, -1);
    // Starts at 255, the upper limit kLimits gives for this field, whereas RelaisSpinEdit starts
    // at 0.
    row("RelOnIrSpinEdit", kSpin, re, "255", "", on, off, -1);
    row("RelaisOnIrButton", kButton, re, "Send", "", on, off, -1);

    // DCF77 synchron.
    const char *dc = "DCF77Panel";
    row("DCFWaitSyncLEDlabel", kLedLabel, dc, "Wait for synchron", "dark", on, off, lcBlue);
    row("DCFErrorLEDLabel", kLedLabel, dc, "Error", "dark", on, off, lcRed);
    row("DCFParityErrorLEDLabel", kLedLabel, dc, "Parity error", "dark", on, off, lcPurple);
    row("DCFReadyLEDLabel", kLedLabel, dc, "Data ready", "dark", on, off, lcGreen);
    row("DCFSummerTimeLEDLabel", kLedLabel, dc, "Last decoded time used CEST=UTC+2", "dark",
        on, off, lcWhite);
    // The caption of DCFEnabledLEDLabel reads "Disabled" at the start, and its lamp is dark.
    row("DCFEnabledLEDLabel", kLedLabel, dc, "Disabled", "dark", on, off, lcYellow);
    row("DCFYearEdit", kEdit, dc, "", "", off, on, -1);
    row("DCFMonthEdit", kEdit, dc, "", "", off, on, -1);
    row("DCFDayEdit", kEdit, dc, "", "", off, on, -1);
    row("DCFWDayEdit", kEdit, dc, "", "", off, on, -1);
    row("DCFHourEdit", kEdit, dc, "", "", off, on, -1);
    row("DCFMinuteEdit", kEdit, dc, "", "", off, on, -1);
    row("DCFSuccessEdit", kEdit, dc, "", "", off, on, -1);
    row("DCFButton", kButton, dc, "Get state", "", on, off, -1);
    row("DCFClearButton", kButton, dc, "Clear", "", on, off, -1);

    // Measurements.
    const char *me = "MeasurementPanel";
    row("LightEdit", kEdit, me, "0", "", off, on, -1);
    row("TemperatureEdit", kEdit, me, "0", "", off, on, -1);
    row("HumidityEdit", kEdit, me, "0", "", off, on, -1);
    row("AirPressureEdit", kEdit, me, "0", "", off, on, -1);
    row("TempOffsetSpinEdit", kSpin, me, "0", "", on, off, -1);
    row("HumidityOffsetSpinEdit", kSpin, me, "0", "", on, off, -1);
    row("PressureOffsetSpinEdit", kSpin, me, "0", "", on, off, -1);
    row("SendTempOffsetButton", kButton, me, "Send", "", on, off, -1);
    row("SendHumidityOffsetButton", kButton, me, "Send", "", on, off, -1);
    row("SendPressureOffsetButton", kButton, me, "Send", "", on, off, -1);
}

// Finds the widget whose object name is the row's tag and compares it column by column through the
// helpers at the top, which give neutral values ("" or -1) for kinds without the property.
void TestWindow::fields()
{
    QFETCH(QString, kind);
    QFETCH(QString, panel);
    QFETCH(QString, text);
    QFETCH(QString, state);
    QFETCH(bool, enabled);
    QFETCH(bool, readOnly);
    QFETCH(int, color);

    const QString name = str(QTest::currentDataTag());
    const QList<QWidget *> found = f->form().findChildren<QWidget *>(name);
    // Zero means the field is missing or renamed, and two or more that the name is ambiguous.
    // Either way front() must not be reached.
    QCOMPARE(found.size(), 1);
    const QWidget *w = found.front();
    QCOMPARE(str(w->metaObject()->className()), kind);
    // An empty panel in the table means that the field must stand on none of the eleven panels, as
    // in the top row.
    QCOMPARE(panelOf(w, f->form()), panel);
    // For buttons and line edits an empty cell is a claim of its own: the field must be empty. For
    // the remaining kinds an empty cell means that nothing is claimed, so the comparison is
    // skipped.
    if (!text.isEmpty() || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QLineEdit *>(w))
        QCOMPARE(shownText(w), text);
    QCOMPARE(stateOf(w), state);
    // The field's own flag is compared, because the disabled tab control would make isEnabled()
    // false for each field on a panel.
    QCOMPARE(ownEnabled(w), enabled);
    QCOMPARE(readOnlyOf(w), readOnly);
    QCOMPARE(colorOf(w), color);
}

void TestWindow::fieldLimits_data()
{
    // The row carries just an index into kLimits, and fieldLimits() reads the entry itself. The
    // field's name becomes the tag, so a failure tells which field it was.
    QTest::addColumn<int>("entry");
    for (int i = 0; i < int(std::size(kLimits)); ++i)
        QTest::newRow(kLimits[i].name) << i;
}

// Checks a chain of two links, table to FieldLimits and FieldLimits to widget. The failing
// comparison tells whether the shared constants changed or the window was not built from them.
void TestWindow::fieldLimits()
{
    QFETCH(int, entry);
    const LimitEntry &e = kLimits[entry];
    // The FieldLimits holds the documented limits ...
    QCOMPARE(widgetName(e.field), str(e.name));
    QCOMPARE(e.field.min, e.min);
    QCOMPARE(e.field.max, e.max);
    QCOMPARE(e.field.maxLength, e.maxLength);
    // ... and the window built its field from it.
    const QList<QWidget *> found = f->form().findChildren<QWidget *>(widgetName(e.field));
    QCOMPARE(found.size(), 1);
    const QWidget *w = found.front();
    // rangeOf() and maxLengthOf() fall back to "" and -1 for other kinds. This check reports a
    // widget of the wrong kind as such and not as a strange range.
    QVERIFY2(qobject_cast<const TSpinEdit *>(w) || qobject_cast<const THexEdit *>(w), e.name);
    QCOMPARE(rangeOf(w), QStringLiteral("%1..%2").arg(e.field.min).arg(e.field.max));
    // For the four pulse fields without a maximum length both sides are 0, so the widget has to
    // report 0 and not some default length.
    QCOMPARE(maxLengthOf(w), e.field.maxLength);
}

// No spin or hex field escapes fieldLimits(): each is in its table, or is an alarm row's
// (alarmRows() checks those of all forty rows).
void TestWindow::everySpinAndHexFieldHasItsLimits()
{
    QStringList listed;
    for (const LimitEntry &e : kLimits)
        listed.append(str(e.name));
    QStringList unlisted;
    // Collects names and asserts nothing itself: a QVERIFY inside a lambda would return from the
    // lambda alone, and the test would carry on.
    const auto check = [&](const QWidget *w) {
        const QString name = w->objectName();
        // "Alm", two digits and "SpinEdit" make 3 + 2 + 8 = 13 characters, as in "Alm07SpinEdit".
        // "ASTSpinEdit" has 11 and a different start, so it is not taken for an alarm row's field
        // and has to be in the table.
        const bool alarmRow = name.size() == 13 && name.startsWith(u"Alm")
                              && name.endsWith(str(field::AlmSpinEdit.name));
        if (!listed.contains(name) && !alarmRow)
            unlisted.append(name);
    };
    for (const TSpinEdit *w : f->form().findChildren<TSpinEdit *>())
        check(w);
    for (const THexEdit *w : f->form().findChildren<THexEdit *>())
        check(w);
    // The message lists the missing names, separated by spaces, so one run shows all of them.
    QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(u' ')));
}

void TestWindow::panelLabels_data()
{
    // The tag is the object name of the panel, and the column holds the texts of its direct QLabel
    // children. Captions of check boxes, buttons and lamps with labels belong to fields_data().
    QTest::addColumn<QStringList>("labels");
    // Both alarm panels carry the same column headings. "On" occurs twice and must be listed
    // twice, because the comparison counts repeats.
    const QStringList alarmColumns{str("Alm:"),  str("Enable:"), str("On days of week:"),
                                   str("Alarm time:"), str("Ignore hour"), str("Zorvex "),
                                   str("On"),    str("Off"),    str("Sound"), str("Relais"), str("On"),
                                   str("On time min. / Sound count")};
    QTest::newRow("DateTimePanel") << QStringList{str("Date and time from Zorvex Clock:"),
                                                  str("Date and time from Computer:"),
                                                  str("Time invalid")};
    QTest::newRow("AlarmPanel") << alarmColumns;
    QTest::newRow("AlarmIIPanel") << alarmColumns;
    QTest::newRow("AlarmIIDisablePanel")
        << QStringList{str("Not avaible on Zorvex Clock's base built with 16F628(A) or 16F648A.")};
    QTest::newRow("ModePanel") << QStringList{str("Auto standby time [sec]:"), str("Sound generated"),
                                              str("Form"), str("To")};
    QTest::newRow("PWMPanel") << QStringList{str("Current setting:"), str("Run mode:"),
                                             str("Sleep mode:"),      str("Deep Sleep mode:"),
                                             str("Pulse width:"),     str("Period:"),
                                             str("Zorvex commands:")};
    QTest::newRow("RC5Panel") << QStringList{str("Address of clock:"),
                                             str("Last received RC5 packet:"),
                                             str("Address:"),
                                             str("Commad:"),
                                             str("Execute RC5 packet:"),
                                             str("Add 0x80 to set toggle bit"),
                                             str("Received packet history:")};
    QTest::newRow("ZorvexPanel") << QStringList{str("Zorvex commands:"), str("Remaining time [sec]")};
    QTest::newRow("RelaisPanel") << QStringList{str("On time:"), str("[minute]"),
                                                str("Remaining time:"), str("[minute]"),
                                                str("On time for IR commands:"), str("[minute]")};
    QTest::newRow("DCF77Panel") << QStringList{str("DCF77 decoding state:"),
                                               str("DCF77 decoded:"),
                                               str("Year:"),
                                               str("Month:"),
                                               str("Day:"),
                                               str("Day of week:"),
                                               str("Hour:"),
                                               str("Minute:"),
                                               str("Number of successfull synchronizations:")};
    QTest::newRow("MeasurementPanel")
        << QStringList{str("Light:"),        str("Temperature:"), QString::fromUtf8("\u00b0C"),
                       str("Humidity:"),     str("%"),            str("Air pressure:"),
                       str("hPa"),           str("Offsets:")};
}

// Compares which texts a panel carries and how often. It does not look at where they stand;
// panelsAreReadable() checks the layout.
void TestWindow::panelLabels()
{
    QFETCH(QStringList, labels);
    const QWidget *panel = f->form().findChild<QWidget *>(str(QTest::currentDataTag()));
    QVERIFY(panel);
    QStringList shown = labelTexts(panel);
    // Child order follows creation and says nothing to the user, so both lists are sorted. Repeats
    // survive the sort: RelaisPanel needs "[minute]" three times.
    std::sort(shown.begin(), shown.end());
    std::sort(labels.begin(), labels.end());
    QCOMPARE(shown, labels);
}

// Checks the captions and their order, the disabled start state, and that the eleven panels share
// one client area with a single one showing.
void TestWindow::tabs()
{
    TTabControl *tabs = f->form().TabControl1;
    const QStringList captions{str("Date - Time"),    str("Alarms I"),
                               str("Alarms II"),      str("Mode"),
                               str("PWM parameters"), str("Infra RC5 commands"),
                               str("Zorvex"),         str("Relais"),
                               str("DCF77 synchron"), str("Measurements")};
    QCOMPARE(tabs->count(), int(captions.size()));
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->tabText(i), captions.at(i));
    // The tab control is disabled itself, not through a parent. This one flag makes the panels
    // unusable until the port is opened.
    QVERIFY(!ownEnabled(tabs));
    QCOMPARE(tabs->tabIndex(), 0);

    // Disabled, the panel shown cannot be used.
    QVERIFY(!f->form().SendDateButton->isEnabled());

    // Every panel lives in the tab control's client area; only DateTimePanel shows.
    const QList<QFrame *> panels = {
        f->form().DateTimePanel, f->form().AlarmPanel,   f->form().AlarmIIPanel,
        f->form().AlarmIIDisablePanel, f->form().ModePanel, f->form().PWMPanel,
        f->form().RC5Panel,      f->form().ZorvexPanel,  f->form().RelaisPanel,
        f->form().DCF77Panel,    f->form().MeasurementPanel};
    for (QFrame *panel : panels) {
        QCOMPARE(panel->parentWidget(), tabs->client());
        // The window is not shown in this test, so isVisible() would be false for each panel.
        // isVisibleTo() asks whether the panel would show once the tab control does.
        QCOMPARE(panel->isVisibleTo(tabs), panel == f->form().DateTimePanel);
    }
}

// Opens the about box through its menu action, reads the text from inside the box's own event loop
// and closes it again.
void TestWindow::aboutSaysVersionAndLicence()
{
    TForm1 &w = f->form();
    QString text;
    // Must be set before trigger(): the call does not return while the box is open, and this
    // callback runs in the box's event loop. Without a box of that name text stays empty and the
    // checks below fail.
    QTimer::singleShot(0, &w, [&] {
        auto *box = w.findChild<QMessageBox *>(str("AboutBox"));
        if (box) {
            text = box->text();
            // Ends the box's event loop, so that trigger() can return.
            box->accept();
        }
    });
    w.About1->trigger();
    // ZORVEX_VERSION has to be a string literal macro, as it is joined to the text before it at
    // compile time.
    QVERIFY2(text.contains(str("Zorvex Clock " ZORVEX_VERSION)), qPrintable(text));
    QVERIFY(text.contains(str("GNU General Public License")));
    QVERIFY(text.contains(str("version 3 of the License, or (at your option) any later version")));
}

// Compares the menus item by item, separators and mnemonics included, so a moved item or a changed
// access key fails as well.
void TestWindow::menus()
{
    TForm1 &w = f->form();
    const QList<QAction *> top = w.menuBar()->actions();
    QCOMPARE(top.size(), 4);
    QCOMPARE(top[0]->text(), str("&File"));
    QCOMPARE(top[1]->text(), str("&View"));
    QCOMPARE(top[2]->text(), str("&Settings"));
    // After the designed menus, what the program is.
    QCOMPARE(top[3]->text(), str("&Help"));

    // name, caption, "-" for a separator
    auto itemsOf = [](QMenu *menu) {
        QStringList items;
        for (QAction *a : menu->actions())
            items.append(a->isSeparator() ? str("-") : a->objectName() + str("=") + a->text());
        return items;
    };
    QCOMPARE(itemsOf(w.Help1), (QStringList{str("About1=&About..."), str("AboutQt1=About &Qt...")}));
    QCOMPARE(itemsOf(w.File1),
             (QStringList{str("LoadAlarms=&Load Alarms"), str("SaveAlarms=&Save Alarms"), str("-"),
                          str("Loadparameters=Load &parameters"),
                          str("Saveparameters=Save pa&rameters"), str("-"),
                          str("SaveIRcommandhistory=Save IR command &history"), str("-"),
                          str("ExitMenuItem=&Exit")}));
    QCOMPARE(itemsOf(w.View1),
             (QStringList{str("DateTime1=&Date Time"), str("Alarms1=&Alarms I"),
                          str("AlarmsII1=A&larms II"), str("Mode1=&Mode"),
                          str("PWM1=&PWM parameters"), str("Rc5commands1=&Infra RC5 commands"),
                          str("Zorvex1=Z&orvex"), str("Relais1=&Relais"), str("DCF771=D&CF77"),
                          str("Measurements1=M&easurements"),
                          str("TrafficMonitor1=&Traffic monitor..."), str("-"),
                          str("Refresh1=R&efresh")}));
    QCOMPARE(itemsOf(w.Settings1),
             (QStringList{str("Communication1=&Communication"), str("-"),
                          str("Savesettings1=&Save settings"), str("-"),
                          str("SetClockTimeOnConnect1=Set clock &time on connect"),
                          str("ReconnectAutomatically1=Reconnect &automatically")}));

    // The View items' tags are their tab indexes.
    const QList<QAction *> view = w.View1->actions();
    // Only the first ten items are tab selectors. The Traffic monitor item, the separator and
    // Refresh that follow carry no tab index, so the order of the first ten has to match the order
    // of the tabs.
    for (int tag = 0; tag < 10; ++tag) {
        QCOMPARE(TForm1::tagOf(view[tag]), tag);
        // The tag is also read straight from the action's data, which shows that tagOf() takes it
        // from there for an action.
        QCOMPARE(view[tag]->data().toInt(), tag);
    }

    // The five file items wait for the end of the first read; the rest are usable.
    for (QAction *a : {w.LoadAlarms, w.SaveAlarms, w.Loadparameters, w.Saveparameters,
                       w.SaveIRcommandhistory})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    for (QAction *a : {w.ExitMenuItem, w.Refresh1, w.Communication1, w.Savesettings1})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
}

// Checks the five panels first as built and then as laid out, and lastly how texts are set.
void TestWindow::statusBar()
{
    TForm1 &w = f->form();
    QCOMPARE(w.statusBar(), w.StatusBar1);
    // In pixels, from left to right. statusTextsFitTheirPanels() checks that the program's texts
    // fit into these widths.
    const int widths[] = {100, 150, 100, 100, 50};
    for (int i = 0; i < 5; ++i) {
        QLabel *panel = w.statusPanel(i);
        QVERIFY(panel);
        QCOMPARE(panel->objectName(), QStringLiteral("StatusPanel%1").arg(i));
        QCOMPARE(panel->parentWidget(), w.StatusBar1);
        QCOMPARE(panel->width(), widths[i]);
        // With the minimum and the maximum both at the design width a layout can neither stretch
        // nor squeeze the panel, whatever text it holds.
        QCOMPARE(panel->minimumWidth(), widths[i]);
        QCOMPARE(panel->maximumWidth(), widths[i]);
        QCOMPARE(w.statusText(i), i == 0 ? str("Not connected") : QString());
    }
    // Left to right once laid out.
    showLaidOut(w);
    // Each panel must begin at or after the end of the one before: panel 2 at least 150 pixels to
    // the right of panel 1. Gaps between panels are allowed.
    for (int i = 1; i < 5; ++i)
        QVERIFY(w.statusPanel(i)->x() >= w.statusPanel(i - 1)->x() + widths[i - 1]);
    w.setStatusText(3, str("Time is valid"));
    QCOMPARE(w.statusPanel(3)->text(), str("Time is valid"));
    w.setStatusText(7, str("nowhere")); // out of range: ignored
}

// Each row names a panel, the received line that fills it and the text expected there. A W line
// sets two panels at once: W000000 gives "Zorvex in run mode" in panel 1 and "Time is valid" in
// panel 3, so it serves two rows.
void TestWindow::statusTextsFitTheirPanels_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QByteArray>("reply"); // the clock's line that sets the text; "" at start
    QTest::addColumn<QString>("text");
    QTest::newRow("Not connected") << 0 << QByteArray() << str("Not connected");
    QTest::newRow("Connected") << 0 << QByteArray("O2000") << str("Connected");
    QTest::newRow("Zorvex in deap sleep mode")
        << 1 << QByteArray("W420000") << str("Zorvex in deap sleep mode");
    QTest::newRow("Zorvex in sleep mode") << 1 << QByteArray("W020000") << str("Zorvex in sleep mode");
    QTest::newRow("Zorvex in run mode") << 1 << QByteArray("W000000") << str("Zorvex in run mode");
    QTest::newRow("Relais is on") << 2 << QByteArray("X0105") << str("Relais is on");
    QTest::newRow("Relais is off") << 2 << QByteArray("X0000") << str("Relais is off");
    QTest::newRow("Time is invalid") << 3 << QByteArray("W800000") << str("Time is invalid");
    QTest::newRow("Time is valid") << 3 << QByteArray("W000000") << str("Time is valid");
}

// Every text the program puts in the status bar shows whole in the window's font, while the
// panels keep their places and widths.
void TestWindow::statusTextsFitTheirPanels()
{
    QFETCH(int, panel);
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    TForm1 &w = f->form();
    // Shown before anything is measured, so the geometry recorded next is that of the real layout.
    showLaidOut(w);
    QList<QRect> places;
    for (int i = 0; i < 5; ++i)
        places.append(w.statusPanel(i)->geometry());
    // An empty reply means that the text is the one present at the start, so the port is not
    // opened, as opening could change it.
    if (!reply.isEmpty()) {
        f->clickOpen();
        f->reply(reply);
    }
    QCOMPARE(w.statusText(panel), text);
    // Setting a label's text posts a layout request that is handled later. Delivering it now makes
    // a shifted panel visible to the comparison that follows.
    QCoreApplication::sendPostedEvents(); // any new layout of the status bar
    for (int i = 0; i < 5; ++i)
        QCOMPARE(w.statusPanel(i)->geometry(), places[i]);

    QLabel *label = w.statusPanel(panel);
    // Qt's own measure of the room the text needs, frame and indents included.
    QVERIFY2(label->sizeHint().width() <= label->width(),
             qPrintable(QString::number(label->sizeHint().width())));
    // And as drawn: a glyph cut off by the panel's edge leaves ink in the last columns.
    const QImage image = label->grab().toImage();
    const QRect area = label->contentsRect();
    const QRgb background = label->palette().color(label->backgroundRole()).rgb();
    // Examines the last two pixel columns of the contents area: right() is the last column inside
    // the rectangle, so for one of x 0 and width 100 these are 98 and 99. Any pixel there that
    // differs from the background counts as ink.
    for (int x = area.right() - 1; x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            QVERIFY2(image.pixel(x, y) == background,
                     qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    }
}

// Covers members whose settings do not show in a field's text or state: the two hidden memos, the
// history memo, the timers and the file dialogs.
void TestWindow::hiddenMembers()
{
    TForm1 &w = f->form();
    for (QPlainTextEdit *memo : {w.CommandMemo, w.ReceiveMemo}) {
        // isHidden() is true for a widget hidden explicitly, even while the window is not shown. A
        // plain !isVisible() would pass here for any widget at all.
        QVERIFY(memo->isHidden());
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(memo->toPlainText().isEmpty());
    }
    QCOMPARE(w.IRPacketMemo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(w.IRPacketMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Only the Tab bit has to be clear: the Tab key skips the memo, while focus by mouse click
    // remains possible.
    QCOMPARE(w.IRPacketMemo->focusPolicy() & Qt::TabFocus, 0);

    QCOMPARE(w.Timer1->interval(), 200);
    // Qt's default coarse timer may be off by 5 percent, which is 10 ms at this interval. A
    // precise timer keeps to about a millisecond.
    QCOMPARE(w.Timer1->timerType(), Qt::PreciseTimer);
    // The timer already runs before the port is opened. closeByOpenButton() checks that a tick
    // without a connection writes nothing.
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(w.Timer2->interval(), 500);
    QVERIFY(w.Timer2->isActive());

    QCOMPARE(w.OpenDialog->kind(), TFileDialog::Open);
    QCOMPARE(w.SaveDialog->kind(), TFileDialog::Save);
    QCOMPARE(w.OpenDialog->initialDir(), str("."));
    QCOMPARE(w.SaveDialog->initialDir(), str("."));
}

void TestWindow::alarmRows_data()
{
    QTest::addColumn<int>("row");
    // Forty rows, tagged "row 00" to "row 39" with a leading zero, like the object names of the
    // controls.
    for (int r = 0; r < 40; ++r)
        QTest::newRow(qPrintable(QStringLiteral("row %1").arg(r, 2, 10, QLatin1Char('0')))) << r;
}

// Checks one alarm row completely: names, parents, positions, start values and tags of its 17
// controls, and that alarmRow() and AlarmTable hand out the same widgets.
void TestWindow::alarmRows()
{
    QFETCH(int, row);
    TForm1 &w = f->form();
    const AlarmRow r = w.alarmRow(row);
    // Rows 0 to 19 stand on AlarmPanel and rows 20 to 39 on AlarmIIPanel.
    QWidget *panel = row < 20 ? static_cast<QWidget *>(w.AlarmPanel) : w.AlarmIIPanel;
    // Rows are 22 pixels apart and the first begins at 24. Row 7 lies at 7 * 22 + 24 = 178, and so
    // does row 27 on the other panel; rows 19 and 39 end up at 442.
    const int top = (row % 20) * 22 + 24;
    // Two digits, padded with zero: row 7 gives "Alm07". The names would otherwise not match, and
    // prefix.mid(3) could not serve as the number shown in the row.
    const QString prefix = QStringLiteral("Alm%1").arg(row, 2, 10, QLatin1Char('0'));

    // One control of the row with the position and size expected of it. The top is left out, as it
    // is the same for the whole row.
    struct Member
    {
        QWidget *control;
        const char *suffix;
        int left;
        int width;
        int height; // 0: not fixed
    };
    // The order must be that of AlarmRow::controls(), because the loop compares the two index by
    // index. The weekday boxes begin at 96 and follow in steps of 16.
    const Member members[17] = {
        {r.AlmEdit, "Edit", 16, 25, 21},
        {r.AlmEnableCheckBox, "EnableCheckBox", 56, 17, 0},
        {r.AlmW1CheckBox, "W1CheckBox", 96, 17, 0},
        {r.AlmW2CheckBox, "W2CheckBox", 112, 17, 0},
        {r.AlmW3CheckBox, "W3CheckBox", 128, 17, 0},
        {r.AlmW4CheckBox, "W4CheckBox", 144, 17, 0},
        {r.AlmW5CheckBox, "W5CheckBox", 160, 17, 0},
        {r.AlmW6CheckBox, "W6CheckBox", 176, 17, 0},
        {r.AlmW7CheckBox, "W7CheckBox", 192, 17, 0},
        {r.AlmTimePicker, "TimePicker", 224, 89, 0},
        {r.AlmIgnoreHourCheckBox, "IgnoreHourCheckBox", 344, 17, 0},
        {r.AlmPonCheckBox, "PonCheckBox", 448, 17, 0},
        {r.AlmPoffCheckBox, "PoffCheckBox", 472, 17, 0},
        {r.AlmSoundCheckBox, "SoundCheckBox", 512, 17, 0},
        {r.AlmRelOnCheckBox, "RelOnCheckBox", 576, 17, 0},
        {r.AlmSpinEdit, "SpinEdit", 600, 41, 0},
        {r.AlmSendButton, "SendButton", 656, 65, 21},
    };
    const std::array<QWidget *, 17> controls = r.controls();
    for (int i = 0; i < 17; ++i) {
        const Member &m = members[i];
        const QString name = prefix + str(m.suffix);
        QVERIFY2(m.control, qPrintable(name));
        // Ties the positions in controls() to the named members. Code that walks the array relies
        // on this order.
        QCOMPARE(controls[i], m.control);
        QCOMPARE(m.control->objectName(), name);
        QCOMPARE(w.findChildren<QWidget *>(name).size(), 1);
        QCOMPARE(m.control->parentWidget(), panel);
        // x() and y() are relative to the parent panel, which has just been checked, so they are
        // comparable with the window still unshown.
        QCOMPARE(m.control->x(), m.left);
        QCOMPARE(m.control->y(), top);
        QCOMPARE(m.control->width(), m.width);
        // A height of 0 in the table means no claim. Only the number field and the Send button
        // have a height to check.
        if (m.height)
            QCOMPARE(m.control->height(), m.height);
        if (auto *box = qobject_cast<QCheckBox *>(m.control)) {
            // The boxes have no caption because the headings above the columns name them.
            // panelsAreReadable() depends on this to measure them by their indicator.
            QVERIFY(box->text().isEmpty());
            QVERIFY(!box->isChecked());
        }
    }
    // Removing "Alm" from the prefix leaves the two digits: row 7 shows "07".
    QCOMPARE(r.AlmEdit->text(), prefix.mid(3));
    QVERIFY(!ownEnabled(r.AlmEdit));
    const std::array<QCheckBox *, 7> weekdays = r.weekdays();
    // weekdays() must run from W1 to W7: the box at index 0 says "1" in its tool tip and the box
    // at index 6 says "7".
    for (int d = 0; d < 7; ++d)
        QCOMPARE(weekdays[d]->toolTip(), QString::number(d + 1));
    QCOMPARE(r.AlmTimePicker->time(), QTime(0, 0));
    // Quoted parts of a Qt time format are literal, so the field shows five spaces, the hour, a
    // colon and the minutes, with no seconds.
    QCOMPARE(r.AlmTimePicker->displayFormat(), str("'     'HH':'mm"));
    // Every row's spin field from the one FieldLimits (fieldLimits() checks its values).
    QCOMPARE(r.AlmSpinEdit->minValue(), field::AlmSpinEdit.min);
    QCOMPARE(r.AlmSpinEdit->maxValue(), field::AlmSpinEdit.max);
    QCOMPARE(r.AlmSpinEdit->maxLength(), field::AlmSpinEdit.maxLength);
    QCOMPARE(r.AlmSpinEdit->value(), 0);
    QCOMPARE(r.AlmSendButton->text(), str("Send"));
    // The tag is the row number over both panels: row 27 carries 27, not 7. The casts give the
    // list one element type, which a range-for over braces needs.
    for (QObject *tagged : {static_cast<QObject *>(r.AlmSendButton),
                            static_cast<QObject *>(r.AlmPonCheckBox),
                            static_cast<QObject *>(r.AlmPoffCheckBox),
                            static_cast<QObject *>(r.AlmSoundCheckBox),
                            static_cast<QObject *>(r.AlmRelOnCheckBox)})
        QCOMPARE(TForm1::tagOf(tagged), row);
    // The table and the accessor agree.
    QCOMPARE(w.AlarmTable[row].AlmSendButton, r.AlmSendButton);
}

void TestWindow::tagsOfSharedHandlers_data()
{
    QTest::addColumn<int>("entry");
    // As in fieldLimits_data(), the row holds the index and the button's name is the tag.
    for (int i = 0; i < int(std::size(kTags)); ++i)
        QTest::newRow(kTags[i].name) << i;
}

// Follows the tag from the table to the FieldLimits and on to the button, so a failure shows at
// which of the two steps it changed.
void TestWindow::tagsOfSharedHandlers()
{
    QFETCH(int, entry);
    const TagEntry &e = kTags[entry];
    // The FieldLimits holds the documented tag, and the window tagged its button with it.
    QCOMPARE(str(e.field.name), str(e.name));
    QCOMPARE(e.field.tag, e.tag);
    const QList<QPushButton *> found = f->form().findChildren<QPushButton *>(str(e.field.name));
    QCOMPARE(found.size(), 1);
    // An unset property converts to 0 in Qt. For the buttons whose tag is 0 the value alone would
    // not show that the window had set it.
    QVERIFY(found.front()->property("Tag").isValid());
    QCOMPARE(TForm1::tagOf(found.front()), e.field.tag);
}

// The first ten rows go through the tabs with 40 alarms, which makes tab 2 show AlarmIIPanel. The
// rows after them vary the alarm count.
void TestWindow::viewItemsSelectTheirPanel_data()
{
    QTest::addColumn<int>("alarmCount");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("panel");
    // In tab order, so the array index is the tag. AlarmIIDisablePanel is missing here because it
    // shares tab 2 and gets rows of its own.
    const char *panels[] = {"DateTimePanel", "AlarmPanel", "AlarmIIPanel", "ModePanel",
                            "PWMPanel",      "RC5Panel",   "ZorvexPanel",  "RelaisPanel",
                            "DCF77Panel",    "MeasurementPanel"};
    for (int tag = 0; tag < 10; ++tag)
        QTest::newRow(panels[tag]) << 40 << tag << str(panels[tag]);
    QTest::newRow("Alarms II before any O reply") << 0 << 2 << str("AlarmIIDisablePanel");
    QTest::newRow("Alarms II with 20 alarms") << 20 << 2 << str("AlarmIIDisablePanel");
    // Together with the row before, this pins the limit: 20 alarms still give AlarmIIDisablePanel
    // and 21 give AlarmIIPanel.
    QTest::newRow("Alarms II with 21 alarms") << 21 << 2 << str("AlarmIIPanel");
    QTest::newRow("Alarms I with 0 alarms") << 0 << 1 << str("AlarmPanel");
}

// Triggers a View item with no connection and checks that its panel, and no other, shows.
void TestWindow::viewItemsSelectTheirPanel()
{
    QFETCH(int, alarmCount);
    QFETCH(int, tag);
    QFETCH(QString, panel);
    TForm1 &w = f->form();
    // Set before the item is triggered, because the panel for Alarms II is chosen at the moment of
    // selection.
    w.link().setAlarmCount(alarmCount);
    // Start from another tab so that every item really switches.
    w.Measurements1->trigger();
    // Created after the switch to Measurements, so it records just the selection under test.
    QSignalSpy userChanges(w.TabControl1, &TTabControl::OnChange);

    w.View1->actions().at(tag)->trigger(); // while disconnected
    QCOMPARE(w.TabControl1->tabIndex(), tag);
    QCOMPARE(userChanges.size(), 0); // selecting from code is no user change
    int shown = 0;
    // QLabel and QPlainTextEdit are QFrames too. Restricting the search to direct children keeps
    // them out and leaves the panels.
    for (QFrame *p : w.TabControl1->client()->findChildren<QFrame *>(Qt::FindDirectChildrenOnly)) {
        const bool visible = p->isVisibleTo(w.TabControl1);
        QCOMPARE(visible, p->objectName() == panel);
        // Counts the panels that show. The final count of 1 also catches a panel name that matches
        // none of them, in which case nothing would be visible.
        shown += visible;
    }
    QCOMPARE(shown, 1);
    // Disconnected, the fields stay unusable.
    QVERIFY(!w.findChild<QFrame *>(panel)->isEnabled());
}

// The choice between the two panels of tab 2 is made on selection and not when the count changes.
// An arriving count therefore does not swap the panel under the user.
void TestWindow::alarmsIIFollowsTheCountAtTheNextSelection()
{
    TForm1 &w = f->form();
    w.AlarmsII1->trigger();
    QVERIFY(w.AlarmIIDisablePanel->isVisibleTo(w.TabControl1));
    // An "O" reply with 40 alarms does not switch the showing tab...
    w.link().setAlarmCount(40);
    QVERIFY(w.AlarmIIDisablePanel->isVisibleTo(w.TabControl1));
    QVERIFY(!w.AlarmIIPanel->isVisibleTo(w.TabControl1));
    // ...selecting it again shows rows 20 to 39.
    w.AlarmsII1->trigger();
    QVERIFY(w.AlarmIIPanel->isVisibleTo(w.TabControl1));
    QVERIFY(!w.AlarmIIDisablePanel->isVisibleTo(w.TabControl1));
    // Row 20 is the first row of AlarmIIPanel, which shows that the rows come into view along with
    // the panel.
    QVERIFY(w.AlarmTable[20].AlmEdit->isVisibleTo(w.TabControl1));
}

// The counterpart of viewItemsSelectTheirPanel(): a real click on the tab bar has to emit
// OnChange, once, and switch the panel.
void TestWindow::userTabChangeShowsItsPanel()
{
    TForm1 &w = f->form();
    // Enabled directly, without opening the port, because a disabled tab bar ignores mouse clicks.
    w.TabControl1->setEnabled(true);
    showLaidOut(w);
    QSignalSpy userChanges(w.TabControl1, &TTabControl::OnChange);
    QTabBar *bar = w.TabControl1->tabBar();
    // tabRect() is valid only after layout, hence showLaidOut() before it. Index 4 is the PWM
    // parameters tab.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    QCOMPARE(userChanges.size(), 1);
    QCOMPARE(w.TabControl1->tabIndex(), 4);
    QVERIFY(w.PWMPanel->isVisible());
    QVERIFY(!w.DateTimePanel->isVisible());
}

// Checks what a successful open changes in the window before the clock has sent anything.
void TestWindow::openStartsTheLink()
{
    TForm1 &w = f->form();
    // The timer has been running since construction. Stopping it first makes the later isActive()
    // check show that opening starts it.
    w.Timer1->stop();
    f->clickOpen();
    QVERIFY(f->port().connected());
    QCOMPARE(w.OpenButton->text(), str("Close"));
    QVERIFY(w.LED1->lit());
    // The lamp is lit but red: the port is open and no reply has arrived. ledFollowsTheClock()
    // shows when the colour changes.
    QCOMPARE(w.LED1->color(), int(lcRed));
    QVERIFY(w.Timer1->isActive());
    QVERIFY(w.TabControl1->isEnabled());
    QVERIFY(w.SendDateButton->isEnabled());
    QVERIFY(AppCursor::busy());
    // With no last command and an empty queue the first tick begins the polling at "p".
    QVERIFY(w.link().lastCommand().isEmpty());
    QVERIFY(w.link().commands().isEmpty());
    // The port settings cannot be changed while the port is open. closeByOpenButton() checks that
    // closing enables the item again.
    QVERIFY(!w.Communication1->isEnabled());
    // Panel 0 shows "Connected" only once the clock has identified itself.
    QCOMPARE(w.statusText(0), str("Not connected"));
    QVERIFY(f->errorBoxes().isEmpty());
}

// Until the clock replies, each tick writes the next identification command. The first reply leads
// to the full re-read.
void TestWindow::pollAfterOpenAndReread()
{
    TForm1 &w = f->form();
    f->clickOpen();
    // The queue is empty here, so these three commands come from the polling itself, one per tick,
    // with no reply in between.
    QCOMPARE(f->tick(), QByteArray("p"));
    QCOMPARE(f->tick(), QByteArray("v"));
    QCOMPARE(f->tick(), QByteArray("o"));
    QCOMPARE(w.LED1->color(), int(lcRed));

    // The first reply: the next tick queues the 14 re-read commands and writes the first.
    f->reply("PZorvex");
    QCOMPARE(f->tick(), QByteArray("p"));
    QCOMPARE(w.LED1->color(), int(lcGreen));
    // The queue after its first command, "p", was written: 13 of the 14 remain, and panel 4 shows
    // the same number. The order matters, as the memo lists the commands in the order in which
    // they will be sent.
    const QStringList expected{str("v"), str("o"), str("d"), str("t"), str("n"), str("h"), str("j"),
                               str("r"), str("y"), str("|"), str("`8000"),
                               QString(QChar(0x7f)) + str("00000000"), str("w80")};
    QCOMPARE(f->commandMemoLines(), expected);
    QCOMPARE(w.statusText(4), str("13"));
}

// The colour is decided at each tick by whether something was received since the previous write.
// One reply buys one green tick, and then the lamp returns to red.
void TestWindow::ledFollowsTheClock()
{
    TForm1 &w = f->form();
    f->clickOpen();
    // Delivered before the first tick, so that tick already finds a reply.
    f->reply("T120000");
    f->tick();
    QCOMPARE(w.LED1->color(), int(lcGreen));
    f->tick(); // no reply since the last write
    QCOMPARE(w.LED1->color(), int(lcRed));
    QVERIFY(w.LED1->lit());
    // A silent clock leaves the wait cursor in place as well.
    QVERIFY(AppCursor::busy());
}

// Panel 4 shows what is left after the write, and a remainder of zero shows as empty, not as "0".
// Three queued commands leave "2", and one leaves nothing.
void TestWindow::pendingCountInPanel4_data()
{
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QString>("panel4");
    QTest::newRow("one pending: empty") << QStringList{str("c")} << QString();
    QTest::newRow("three pending: 2") << QStringList{str("c"), str("w01"), str("x0000")} << str("2");
}

void TestWindow::pendingCountInPanel4()
{
    QFETCH(QStringList, queued);
    QFETCH(QString, panel4);
    TForm1 &w = f->form();
    f->clickOpen();
    // Queued after opening, because opening empties the queue.
    w.queue(queued);
    QCOMPARE(f->tick(), queued.front().toLatin1());
    QCOMPARE(w.statusText(4), panel4);
}

// Refresh must add to the queue and keep what waits there.
void TestWindow::refreshAppendsTheRefreshList()
{
    TForm1 &w = f->form();
    f->clickOpen();
    // Opening has already set the wait cursor. Resetting it shows that the busy cursor checked
    // below comes from Refresh.
    AppCursor::setArrow();
    w.queue(str("c"));
    w.Refresh1->trigger();
    QVERIFY(AppCursor::busy());
    const QStringList lines = f->commandMemoLines();
    // The "c" queued before and the 13 commands of the refresh list, with "c" still in front.
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines.front(), str("c"));
    QCOMPARE(lines.mid(1), ClockLink::refreshList());
}

// Closing has to undo what opening and the clock's replies changed, so the test first puts values
// into the fields and the queue that a closed window must not keep.
void TestWindow::closeByOpenButton()
{
    TForm1 &w = f->form();
    f->clickOpen();
    f->tick();
    // Written straight into the fields, as if the clock had identified itself, so that the return
    // to the start texts can be seen.
    w.DeviceEdit->setText(str("PZorvex 16F88"));
    w.VersionEdit->setText(str("VZorvex V3.09"));
    w.queue(QStringList{str("c"), str("w01")});
    // Connected after the port was opened, so the spies see this close alone. Each signal must
    // come exactly once.
    QSignalSpy before(&f->port(), &ClockPort::beforeClose);
    QSignalSpy after(&f->port(), &ClockPort::afterClose);

    // The same button closes the port when it is open.
    f->clickOpen();
    QVERIFY(!f->port().connected());
    QCOMPARE(before.size(), 1);
    QCOMPARE(after.size(), 1);
    QCOMPARE(w.OpenButton->text(), str("Open"));
    QVERIFY(w.link().commands().isEmpty());
    QVERIFY(w.CommandMemo->toPlainText().isEmpty());
    QVERIFY(!AppCursor::busy());
    QVERIFY(w.Communication1->isEnabled());
    QCOMPARE(w.DeviceEdit->text(), str("Press open to connect to the clock"));
    QCOMPARE(w.VersionEdit->text(), str("Version not read"));
    QVERIFY(!w.LED1->lit());
    QCOMPARE(w.LED1->color(), int(lcRed));
    QVERIFY(!w.Timer1->isActive());
    QVERIFY(!w.TabControl1->isEnabled());
    QCOMPARE(w.statusText(0), str("Not connected"));
    // A tick while closed writes nothing.
    QCOMPARE(f->tick(), QByteArray());
}

// A new connection has to identify the clock again from the beginning, whatever point the previous
// one had reached.
void TestWindow::reopenStartsAgainAtP()
{
    TForm1 &w = f->form();
    f->clickOpen();
    // Two ticks bring the polling past "p" and "v". Without a reset on reopening the next command
    // would be "o".
    f->tick();
    f->tick();
    // Marks the first read as done. Reopening must leave it so, which the last check confirms.
    w.link().setInitialRead(false);
    f->clickOpen(); // close
    f->clickOpen(); // open again
    QVERIFY(f->port().connected());
    QCOMPARE(f->tick(), QByteArray("p"));
    QVERIFY(!w.link().initialRead());
}

// A failed open must leave the window as it was. A successful one would empty the queue, change
// the button and light the lamp.
void TestWindow::openFailureShowsOneBoxAndChangesNothing()
{
    TForm1 &w = f->form();
    f->port().setFailOpen(true);
    // These three lines set values that differ from the start state. A handler that reset the
    // window before noticing the failure would be caught by the checks below.
    w.queue(str("c"));
    w.Communication1->setEnabled(false);
    w.setStatusText(0, str("as before"));

    f->clickOpen();
    const QList<QMessageBox *> boxes = f->errorBoxes();
    // Read after the click has returned, with the box still open.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front()->text(), str("Unable to open com port (win error code: 2)"));
    QCOMPARE(boxes.front()->icon(), QMessageBox::Critical);
    // Non-blocking: the click has returned with the box showing.
    QVERIFY(!f->port().connected());
    QCOMPARE(w.link().commands(), QStringList{str("c")});
    QVERIFY(!w.Communication1->isEnabled());
    QCOMPARE(w.statusText(0), str("as before"));
    QCOMPARE(w.OpenButton->text(), str("Open"));
    QVERIFY(!w.LED1->lit());
    QVERIFY(!ownEnabled(w.TabControl1));
}

// A failed write is reported but does not end the connection, unlike the read failure in
// lostDeviceClosesThePortOnce(). While a box is open further failures add no second one.
void TestWindow::writeFailuresShowOneBox()
{
    TForm1 &w = f->form();
    f->clickOpen();
    f->port().setFailWrite(true);
    // Each of the five ticks tries to write and fails. Without the check for an open box there
    // would be five boxes.
    for (int i = 0; i < 5; ++i)
        f->tick(); // the tick goes on while the box is up
    const QList<QMessageBox *> boxes = f->errorBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front()->text(), str("WriteFile function failed (win error code: 5)"));
    QVERIFY(f->port().connected());
    QVERIFY(w.Timer1->isActive());

    // Once the user has closed it, the next failure shows again.
    boxes.front()->close();
    QVERIFY(f->errorBoxes().isEmpty());
    f->tick();
    QCOMPARE(f->errorBoxes().size(), 1);
}

// A device failure is handled in two steps: the box and the timer stop come at once, and the close
// follows from the event loop. A repeated failure must not double either step.
void TestWindow::lostDeviceClosesThePortOnce()
{
    TForm1 &w = f->form();
    f->clickOpen();
    f->tick();
    // Queued after the tick, so exactly one command is waiting. It produces the "1 command was not
    // sent" line in the box.
    w.queue(str("c"));
    const QString text = str("ReadFile function failed (win error code: 5)");

    // Reported twice in a row before the event loop runs, as two failing reads would do. The
    // result must be one box and one close.
    f->port().fail(text);
    f->port().fail(text);
    // Inside the port's signal nothing is closed; the tick is stopped at once.
    QVERIFY(f->port().connected());
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(f->errorBoxes().size(), 1);
    // The count is taken at the moment of failure, while the queue is still filled. After the
    // close it is empty.
    QCOMPARE(f->errorBoxes().front()->text(), text + str("\n1 command was not sent"));

    QSignalSpy closed(&f->port(), &ClockPort::afterClose);
    // Runs the close that was deferred out of the port's signal. Closing there directly would tear
    // down the port while it is still emitting.
    f->runQueued();
    QCOMPARE(closed.size(), 1);
    QVERIFY(!f->port().connected());
    QCOMPARE(w.OpenButton->text(), str("Open"));
    QCOMPARE(w.statusText(0), str("Not connected"));
    QVERIFY(w.Communication1->isEnabled());
    QVERIFY(w.link().commands().isEmpty());
    QVERIFY(!AppCursor::busy());
    QVERIFY(!w.LED1->lit());
    QCOMPARE(f->errorBoxes().size(), 1);
}

// The three ways out of the program, told apart by number in the test body.
void TestWindow::leavingClosesThePortFirst_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("ExitButton") << 0;
    QTest::newRow("ExitMenuItem") << 1;
    QTest::newRow("close box") << 2;
}

// Whichever way the user leaves, the port has to be closed while the window still exists and is
// visible, and only then may the window go.
void TestWindow::leavingClosesThePortFirst()
{
    QFETCH(int, way);
    TForm1 &w = f->form();
    showLaidOut(w);
    f->clickOpen();
    bool visibleAtClose = false;
    bool beforeCloseRan = false;
    // Context object for the connections below. It is declared after the two flags and so
    // destroyed before them, which cuts the connections before the lambdas' references become
    // invalid.
    QObject guard;
    QObject::connect(&f->port(), &ClockPort::beforeClose, &guard,
                     [&] { beforeCloseRan = true; });
    // Samples the window's visibility at the moment the port has closed. If the window were hidden
    // first, this would record false.
    QObject::connect(&f->port(), &ClockPort::afterClose, &guard,
                     [&] { visibleAtClose = w.isVisible(); });
    if (way == 0)
        QTest::mouseClick(w.ExitButton, Qt::LeftButton);
    else if (way == 1)
        w.ExitMenuItem->trigger();
    else
        w.close();
    QVERIFY(beforeCloseRan);
    QVERIFY(visibleAtClose);
    QVERIFY(!f->port().connected());
    QVERIFY(!w.isVisible());
    // No further tick may fire at a closed port behind a hidden window.
    QVERIFY(!w.Timer1->isActive());
}

// The hidden CommandMemo must show the queue line by line after each change: adding one command,
// adding a list, opening the port and sending.
void TestWindow::commandMemoMirrorsTheQueue()
{
    TForm1 &w = f->form();
    // Queuing works while the port is closed too. The commands then wait until opening discards
    // them.
    w.queue(str("a1f8c"));
    w.queue(QStringList{str("x010a"), str("x0000")});
    QCOMPARE(f->commandMemoLines(), (QStringList{str("a1f8c"), str("x010a"), str("x0000")}));
    f->clickOpen();
    QVERIFY(f->commandMemoLines().isEmpty()); // opening empties the queue
    w.queue(str("c"));
    // A queued command goes before the polling, so the tick writes "c" and not "p".
    QCOMPARE(f->tick(), QByteArray("c"));
    QVERIFY(f->commandMemoLines().isEmpty());
}

// Text put into the hidden ReceiveMemo is treated as a line from the clock and then removed. The
// test follows such lines to the decoders and compares them with lines that arrive through the
// port.
void TestWindow::receiveMemoDispatchesAndEmpties()
{
    TForm1 &w = f->form();
    QStringList decoded;
    // "E" has no decoder of its own in the program.
    w.link().dispatcher().registerDecoder(QLatin1Char('E'),
                                          [&decoded](const QString &line) { decoded.append(line); });
    // A line of the memo takes the road of a received line: a line that is no reply is
    // decoded and leaves ReplyReceived alone, a reply sets it.
    QVERIFY(!w.link().replyReceived());
    // The decoder is registered for capital "E" and the match is case sensitive, so this line does
    // not reach it and does not count as a reply.
    w.ReceiveMemo->appendPlainText(str("e0"));
    QVERIFY(!w.link().replyReceived());
    w.ReceiveMemo->appendPlainText(str("E1"));
    QCOMPARE(decoded, QStringList{str("E1")});
    QVERIFY(w.ReceiveMemo->toPlainText().isEmpty());
    QVERIFY(w.link().replyReceived());
    // What the window shows once per receive event follows as well.
    w.ReceiveMemo->appendPlainText(str("A1f0c"));
    // In "A1f0c" the two characters after the "A" are the address, "1f", and the next two the
    // command, "0c". The history line is built from the same pieces.
    QCOMPARE(w.RC5AddressEdit->text(), str("1f"));
    QCOMPARE(w.IRPacketMemo->toPlainText(), str("Addr: 1f Cmd: 0c"));

    // Received lines reach the decoders through the link; the memo stays empty.
    f->clickOpen();
    // The decoder registered before opening is still in place, so opening the port does not
    // rebuild the dispatcher.
    f->reply("E2");
    QCOMPARE(decoded, (QStringList{str("E1"), str("E2")}));
    QVERIFY(w.ReceiveMemo->toPlainText().isEmpty());
}

// File errors use a box of their own kind: the fixture lists it among the message boxes and not
// among the port's error boxes.
void TestWindow::fileErrorBox()
{
    TForm1 &w = f->form();
    w.showFileError(str("File read error /tmp/x.alm"));
    const QList<QMessageBox *> boxes = f->messageBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.front()->text(), str("File read error /tmp/x.alm"));
    QVERIFY(f->errorBoxes().isEmpty());
}

// Qt keeps override cursors on a stack. Two busy calls must be undone by one arrow call, or the
// wait cursor would remain for good.
void TestWindow::busyCursorIsNotStacked()
{
    TForm1 &w = f->form();
    w.setBusyCursor();
    w.setBusyCursor();
    QVERIFY(AppCursor::busy());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    w.setArrowCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
    // The arrow also ends overrides stacked elsewhere.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
    // Taken while two foreign overrides are stacked, so the single arrow call below has to remove
    // more than its own entry.
    w.setBusyCursor();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    w.setArrowCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The window loads the settings file it is given, never one of the working directory's (the
// fixture's file lies in a temporary directory of its own, and the tests run elsewhere).
void TestWindow::settingsLoadedFromTheGivenFile()
{
    // Drops the window from init(), so that each window below is the only one while it exists.
    f.reset();
    {
        // The text becomes the content of the fixture's settings file before the window is built.
        // Each block destroys its fixture at the closing brace.
        WindowFixture other("[ComPort1]\r\nPort=/dev/ttyZorvexTest\r\nBaudRate=19200\r\n");
        QCOMPARE(other->ComPort1->settings().Port, str("/dev/ttyZorvexTest"));
        QCOMPARE(other->ComPort1->settings().BaudRate, br19200);
    }
    {
        WindowFixture none; // no settings file: the defaults
        QCOMPARE(none->ComPort1->settings(), PortSettings());
    }
    {
        // A damaged file must count as no settings: the port falls back to "COM1", and no box
        // interrupts the start.
        WindowFixture broken("\x01\x02 not an ini file [ComPort1\n=\n");
        QCOMPARE(broken->ComPort1->settings().Port, str("COM1"));
        QVERIFY(broken.errorBoxes().isEmpty());
        QVERIFY(broken.messageBoxes().isEmpty());
    }
}

// Changes one setting, saves through the menu and looks at the raw file, so the test does not
// depend on the reading side.
void TestWindow::saveSettingsWritesTheGivenFile()
{
    TForm1 &w = f->form();
    QCOMPARE(w.settingsPath(), f->settingsPath());
    // Makes sure that the test does not write into the directory it was started from.
    QVERIFY(QFileInfo(f->settingsPath()).absolutePath() != QDir::currentPath());
    // The settings are read, changed in one field and written back, so the others keep their
    // values.
    PortSettings settings = w.ComPort1->settings();
    settings.Port = str("/dev/ttyZorvexSaved");
    w.ComPort1->setSettings(settings);
    w.Savesettings1->trigger();
    QFile ini(f->settingsPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY(text.contains("[ComPort1]"));
    QVERIFY(text.contains("Port=/dev/ttyZorvexSaved"));
    QVERIFY(f->messageBoxes().isEmpty());
    QVERIFY(f->errorBoxes().isEmpty());
}

// Checks the dialog wrapper without showing a dialog: the filter translation, the start directory
// and the memory of the chosen name.
void TestWindow::fileDialogs()
{
    TForm1 &w = f->form();
    TFileDialog &dialog = *w.SaveDialog;
    // The filter is a list of description and mask pairs separated by "|". Each pair becomes one
    // Qt name filter with the mask in parentheses, and the mask "*.*" becomes "*", which also
    // matches names without a dot.
    dialog.setFilter(str("Zorvex clock alarms *.alm|*.alm|All Files *.*|*.*"));
    QCOMPARE(dialog.nameFilters(), (QStringList{str("Zorvex clock alarms *.alm (*.alm)"),
                                                str("All Files *.* (*)")}));
    QCOMPARE(dialog.startDirectory(), QDir::current().absolutePath());

    int shown = 0;
    // Stands in for the real dialog: it sets a name and returns true, as if the user had accepted.
    // cleanup() removes it.
    TFileDialog::executeHook = [&shown](TFileDialog &d) {
        ++shown;
        d.setFileName(QDir::current().absoluteFilePath(str("alarms.alm")));
        return true;
    };
    QVERIFY(dialog.Execute());
    QCOMPARE(shown, 1);
    // The name chosen is offered again, in its directory.
    QCOMPARE(dialog.fileName(), QDir::current().absoluteFilePath(str("alarms.alm")));
    QCOMPARE(dialog.startDirectory(), QDir::current().absolutePath());

    // Returning false plays a cancelled dialog. Execute() passes the result on, and the file name
    // stays empty.
    TFileDialog::executeHook = [](TFileDialog &) { return false; };
    QVERIFY(!w.OpenDialog->Execute());
    QVERIFY(w.OpenDialog->fileName().isEmpty());
}

// The two dialogs are shared by the five File menu items: each use shows the real dialog with
// its own filter, default extension and title, whatever the use before it set, while the name
// chosen last is offered again. A name typed without extension gets the use's extension.
void TestWindow::fileMenuSetsTheShownDialogUpEachUse()
{
    TForm1 &w = f->form();
    f->clickOpen();
    f->reply("Z"); // the end of the first read enables the File items
    // One use of a File menu item: the dialog it shares and what that dialog must show.
    struct Use
    {
        QAction *item;
        TFileDialog *shared;
        const char *title;
        const char *filter; // the first of the dialog's two name filters
        const char *chosen; // the file name the dialog returns for "x"
    };
    // The order makes uses of the same dialog follow each other with different filters, and
    // SaveAlarms comes back at the end. A setting left over from the previous use would show in
    // the next one.
    const Use uses[] = {
        {w.SaveAlarms, w.SaveDialog, "Save alarms", "Zorvex clock alarms *.alm (*.alm)", "x.alm"},
        {w.Saveparameters, w.SaveDialog, "Save parameters",
         "Zorvex clock parameters *.par (*.par)", "x.par"},
        {w.LoadAlarms, w.OpenDialog, "Open alarms", "Zorvex clock alarms *.alm (*.alm)", "x.alm"},
        {w.SaveIRcommandhistory, w.SaveDialog, "Save IR command history",
         "Zorvex clock IR history *.his (*.his)", "x.his"},
        {w.Loadparameters, w.OpenDialog, "Open parameters",
         "Zorvex clock parameters *.par (*.par)", "x.par"},
        {w.SaveAlarms, w.SaveDialog, "Save alarms", "Zorvex clock alarms *.alm (*.alm)", "x.alm"},
    };
    for (const Use &use : uses) {
        // The name chosen at the previous use of this dialog, without its directory. It is empty
        // for the first Save and the first Open; the final SaveAlarms is offered "x.his" from the
        // history use.
        const QString previous = QFileInfo(use.shared->fileName()).fileName();
        QString title, suffix, offered;
        QStringList filters;
        // The dialog runs modally inside the handler: answer it from the event loop.
        int tries = 0;
        // A std::function, so that it can pass itself to the next timer. It captures locals by
        // reference, which is valid because trigger() does not return before the dialog has been
        // answered.
        std::function<void()> answer = [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                // Looks again every 10 ms, up to 500 times, which is about five seconds. If no
                // dialog appears tries reaches 500, and the check after trigger() fails.
                if (++tries < 500)
                    QTimer::singleShot(10, &w, answer);
                return;
            }
            title = dialog->windowTitle();
            suffix = dialog->defaultSuffix();
            filters = dialog->nameFilters();
            // "fileNameEdit" is the object name of the name field inside Qt's own file dialog. A
            // native system dialog has no such child.
            auto *nameField = dialog->findChild<QLineEdit *>(str("fileNameEdit"));
            offered = nameField ? nameField->text() : str("(no name field)");
            // Into the fixture's directory: the dialogs start in the working directory, which
            // is not the test's to write in.
            dialog->selectFile(QDir(f->directory()).filePath(str("x")));
            // QFileDialog redeclares accept() as protected, while it is public in QDialog. The
            // call through the base class is virtual and still runs QFileDialog's version, which
            // adds the default suffix.
            static_cast<QDialog *>(dialog)->accept(); // as the Save or Open button does
        };
        QTimer::singleShot(0, &w, answer);
        // Blocks until the callback has accepted the dialog, so the values compared below are set
        // by then.
        use.item->trigger();
        f->closeBoxes(); // a load of a file that is not there shows its error box
        QVERIFY2(tries < 500, use.title);
        QCOMPARE(title, str(use.title));
        QCOMPARE(filters, (QStringList{str(use.filter), str("All Files *.* (*)")}));
        // Skipping the two characters "x." of the chosen name leaves the extension: "x.alm" gives
        // "alm".
        QCOMPARE(suffix, str(use.chosen).mid(2));
        QCOMPARE(offered, previous);
        // Only "x" was selected, so the extension here comes from the default suffix of this use.
        QCOMPARE(QFileInfo(use.shared->fileName()).fileName(), str(use.chosen));
    }
}

// Every tab at the design size: each control lies inside its panel, no two controls of a
// panel overlap, and no caption is cut off.
void TestWindow::panelsAreReadable()
{
    TForm1 &w = f->form();
    // With 40 alarms tab 2 shows AlarmIIPanel, which the loop over the tabs expects.
    // AlarmIIDisablePanel is checked separately after it.
    w.link().setAlarmCount(40);
    showLaidOut(w);
    QStringList problems;
    // Adds its findings to problems and does not stop at the first, so one run reports each
    // misplaced control.
    auto check = [&problems](QWidget *panel) {
        const QList<QWidget *> children = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QList<QWidget *> shown;
        // Controls hidden on purpose take no room. Children that are windows of their own, such as
        // dialogs, do not lie on the panel although it is their parent.
        for (QWidget *c : children)
            if (!c->isHidden() && !c->isWindow())
                shown.append(c);
        const QString name = panel->objectName();
        for (QWidget *c : shown) {
            // Names the control by its object name, and falls back on its text and class when it
            // has none.
            const QString what = name + str(": ") + (c->objectName().isEmpty()
                                                       ? shownText(c) + str(" ") + str(c->metaObject()->className())
                                                       : c->objectName());
            // geometry() is in the parent's coordinates, so it can be compared with the panel's
            // own rect directly.
            if (!panel->rect().contains(c->geometry()))
                problems.append(what + str(" outside ") + rect(c->geometry()));
            // The width a caption needs: the label's or check box's own hint; for a push
            // button its text and frame (the style hints at least 80 pixels for any button).
            int needed = 0;
            if (auto *l = qobject_cast<QLabel *>(c))
                needed = l->sizeHint().width();
            else if (auto *b = qobject_cast<QPushButton *>(c))
                needed = b->fontMetrics().horizontalAdvance(b->text()) + 12;
            else if (auto *b = qobject_cast<QCheckBox *>(c); b && !b->text().isEmpty())
                needed = b->sizeHint().width();
            if (needed > c->width())
                problems.append(what + str(" cut: needs ") + QString::number(needed) + str(" has ")
                                + QString::number(c->width()));
            if (auto *l = qobject_cast<TLEDLabel *>(c)) {
                // The caption shares the width with the lamp, which is given 15 pixels here: a
                // caption of 85 pixels needs a label of at least 100.
                const int needed = 15 + l->fontMetrics().horizontalAdvance(l->caption());
                if (needed > l->width())
                    problems.append(what + str(" caption cut"));
            }
        }
        // A check box without caption draws its indicator alone: the weekday boxes of the
        // alarm rows stand 16 pixels apart with a width of 17.
        auto drawn = [](const QWidget *c) {
            const auto *box = qobject_cast<const QCheckBox *>(c);
            if (!box || !box->text().isEmpty())
                return c->geometry();
            // The box at 96 with width 17 covers the pixels up to 112, where the next one begins,
            // so the plain geometries would overlap by one column. Cutting the size down to the
            // hint leaves what is drawn.
            return QRect(c->pos(), c->size().boundedTo(c->sizeHint()));
        };
        // j starts after i, so each pair is examined once and no control is compared with itself.
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                if (drawn(shown[i]).intersects(drawn(shown[j])))
                    problems.append(name + str(": ") + shown[i]->objectName() + shownText(shown[i])
                                    + rect(shown[i]->geometry()) + str(" overlaps ")
                                    + shown[j]->objectName() + shownText(shown[j])
                                    + rect(shown[j]->geometry()));
    };
    // All ten tabs are in view side by side, none behind the scroll buttons.
    const QTabBar *bar = w.TabControl1->tabBar();
    QVERIFY(bar->tabRect(0).left() >= 0);
    // right() is the last pixel inside a rectangle, so it must be less than the bar's width and
    // not equal to it.
    QVERIFY2(bar->tabRect(9).right() < bar->width(),
             qPrintable(rect(bar->tabRect(9)) + str(" in ") + QString::number(bar->width())));
    for (int tab = 0; tab < 10; ++tab) {
        w.View1->actions().at(tab)->trigger();
        QWidget *panel = w.panelOfTab(tab);
        QVERIFY(panel->isVisible());
        // The panel must fill the client area exactly. Otherwise controls could lie inside the
        // panel and still be cut off by the tab control.
        QCOMPARE(panel->size(), w.TabControl1->client()->contentsRect().size());
        check(panel);
    }
    // The count goes back to 0 before the tab is selected again, because the selection is what
    // brings AlarmIIDisablePanel up and lays it out.
    w.link().setAlarmCount(0);
    w.AlarmsII1->trigger();
    check(w.AlarmIIDisablePanel);
    // The top row is no tab panel and is in view all the time, so it is checked once, under its
    // own object name.
    check(w.findChild<QWidget *>(str("TopRow")));
    // Each finding is printed before the single check below fails, so the log holds the full list.
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY(problems.isEmpty());
}

ZORVEX_TEST_MAIN(TestWindow)

#include "tst_window.moc"
