// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window of the Zorvex Clock control panel (unit ZorvexMain).
//
// The window holds every field that the clock functions read and write, the link to the
// clock and its handlers. zorvexmain.cpp builds the frame (top row, tab control, menus, status
// bar, hidden queues, timers, dialogs) and runs the connection; each tab lives in a file of
// its own, which builds its panel, connects its controls, holds its handlers and shows the
// replies of the clock's model (ClockModel, src/clock/clockmodel.h) in its fields:
//
//   zorvexmain_datetime.cpp             "Date - Time"                     createDateTimePanel(), showDateTimeReplies()
//   zorvexmain_alarms.cpp               "Alarms I", "Alarms II"           createAlarmPanels(), createAlarmRows(), showAlarmReplies()
//   zorvexmain_mode.cpp                 "Mode"                            createModePanel(), showModeReplies()
//   zorvexmain_pwm_zorvex.cpp           "PWM parameters", "Zorvex"        createPwmPanels(), showPwmReplies()
//   zorvexmain_rc5_relais.cpp           "Infra RC5 commands", "Relais"    createRc5Panels(), showRc5Replies()
//   zorvexmain_dcf_measurements.cpp     "DCF77 synchron", "Measurements"  createDcfPanels(), showDcfReplies()
//   zorvexmain_alarmfiles.cpp           the File menu's alarm files
//   zorvexmain_paramfiles.cpp           the File menu's parameters files and infrared history
//   zorvexmain_linkextras.cpp           setting the clock on connect, reconnecting, the traffic monitor
//
// Every field is a public member under its design name, and its objectName is that name.

#include "clock/alarms.h"
#include "clock/sensors.h"
#include "link/clocklink.h"
#include "link/reconnect.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>

class QAction;
class QCheckBox;
class QCloseEvent;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimeEdit;
class QTimer;
class QWidget;

namespace zorvex {

class ClockModel;
class ClockPort;
class IrHistory;
class TComPort;
class TFileDialog;
class THexEdit;
class TLED;
class TLEDLabel;
class TSpinEdit;
class TTabControl;
class TrafficWindow;
class ReconnectWatcher;

// The seventeen controls of one alarm row, in their order; row 0's are the designed
// Alm00... controls, rows 1 to 39 are made by createAlarmRows().
struct AlarmRow
{
    QLineEdit *AlmEdit = nullptr;
    QCheckBox *AlmEnableCheckBox = nullptr;
    QCheckBox *AlmW1CheckBox = nullptr;
    QCheckBox *AlmW2CheckBox = nullptr;
    QCheckBox *AlmW3CheckBox = nullptr;
    QCheckBox *AlmW4CheckBox = nullptr;
    QCheckBox *AlmW5CheckBox = nullptr;
    QCheckBox *AlmW6CheckBox = nullptr;
    QCheckBox *AlmW7CheckBox = nullptr;
    QTimeEdit *AlmTimePicker = nullptr;
    QCheckBox *AlmIgnoreHourCheckBox = nullptr;
    QCheckBox *AlmPonCheckBox = nullptr;
    QCheckBox *AlmPoffCheckBox = nullptr;
    QCheckBox *AlmSoundCheckBox = nullptr;
    QCheckBox *AlmRelOnCheckBox = nullptr;
    TSpinEdit *AlmSpinEdit = nullptr;
    QPushButton *AlmSendButton = nullptr;

    // The weekday boxes, AlmW1CheckBox first.
    std::array<QCheckBox *, 7> weekdays() const
    {
        return {AlmW1CheckBox, AlmW2CheckBox, AlmW3CheckBox, AlmW4CheckBox,
                AlmW5CheckBox, AlmW6CheckBox, AlmW7CheckBox};
    }
    // All seventeen, in the order above.
    std::array<QWidget *, 17> controls() const;
};

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // The window always owns ComPort1 (its settings, setup dialog and settings file). The port
    // settings are loaded from settingsPath at creation and "Save settings" stores them there
    // (the program passes workingDirectorySettingsPath(), ".\ZorvexClock.ini"). The link talks
    // to port when one is given (the unit tests pass a fake), else to ComPort1. The panel's
    // own choices ("Set clock time on connect", "Reconnect automatically") are kept in
    // panelSettingsPath (the program passes panelSettingsPath(), panel.conf); without one they
    // start off and are not remembered.
    //
    // How much of the window the constructor builds. Whole: everything, every tab's panel
    // bound to the clock model and the forty alarm rows (the tests and the benchmarks).
    // VisibleTabFirst: the menus, the top row, the tab bar, the status bar and the "Date -
    // Time" tab, which is all the window's first paint shows; the other tabs' panels, their
    // bindings and the alarm rows follow in completeConstruction(), in the event loop's turn
    // after that first paint, or at once when an input event, or a tick of Timer1 or Timer2,
    // comes first (the program, app/main.cpp; why: docs/notes/window-performance.md,
    // "Start-up"). Built either way the window ends up the same: the same objects, names,
    // geometry, texts and Tab key order.
    enum class Build { Whole, VisibleTabFirst };
    explicit TForm1(const QString &settingsPath, ClockPort *port = nullptr,
                    QWidget *parent = nullptr, const QString &panelSettingsPath = QString(),
                    Build build = Build::Whole);
    ~TForm1() override;
    // Builds what a VisibleTabFirst window left for after its first paint; nothing once the
    // window is whole.
    void completeConstruction();
    bool isWhole() const { return AlarmPanel != nullptr; }

    // ---- Helpers for the tabs ---------------------------------------------------------
    ClockLink &link() { return *m_link; }
    const ClockLink &link() const { return *m_link; }
    // The clock as the link's replies tell it: the one reader of the link's reply lines, which
    // the tabs, the sensor history and any other observer follow.
    ClockModel &clockModel() { return *m_model; }
    const ClockModel &clockModel() const { return *m_model; }
    // The port the link talks to (ComPort1 unless another was given).
    ClockPort *port() const { return m_port; }
    // The settings file the window loads and stores ComPort1's settings in.
    const QString &settingsPath() const { return m_settingsPath; }
    // The file of the panel's own choices (empty: not remembered).
    const QString &panelSettingsPath() const { return m_panelSettingsPath; }
    // Appends one command (or a batch, in one go) to the command queue CommandMemo.
    void queue(const QString &command);
    void queue(const QStringList &commands);
    // Status bar panels 0 to 4.
    void setStatusText(int panel, const QString &text);
    QString statusText(int panel) const;
    QLabel *statusPanel(int panel) const;
    // The application-wide cursor: hour-glass while a read runs, arrow when it has ended.
    void setBusyCursor();
    void setArrowCursor();
    // The message box of a failed file load or save (non-blocking, objectName "MessageBox").
    void showFileError(const QString &text);
    // The standard error box for the port's errors (non-blocking, objectName "ErrorBox").
    // While one is showing, further errors are not stacked on it.
    void showError(const QString &text);
    // The integer tag of a control (its "Tag" property), 0 when it has none.
    static int tagOf(const QObject *control);
    // The controls of alarm row 0 to 39.
    AlarmRow alarmRow(int row) const;
    // Panel i of the tab control's ten tabs as TabControl1Change shows it (index 2 gives
    // AlarmIIPanel; AlarmIIDisablePanel is the alternative).
    QWidget *panelOfTab(int index) const;

    // ---- Window frame (zorvexmain.cpp) -----------------------------------------------
    TLED *LED1 = nullptr;
    QLineEdit *DeviceEdit = nullptr;
    QLineEdit *VersionEdit = nullptr;
    QDateEdit *DateTimePicker3 = nullptr;
    QTimeEdit *DateTimePicker2 = nullptr;
    TLED *RelaisLED = nullptr;
    QPushButton *OpenButton = nullptr;
    QPushButton *ExitButton = nullptr;

    TTabControl *TabControl1 = nullptr;

    QMenu *File1 = nullptr;
    QAction *LoadAlarms = nullptr;
    QAction *SaveAlarms = nullptr;
    QAction *Loadparameters = nullptr;
    QAction *Saveparameters = nullptr;
    QAction *SaveIRcommandhistory = nullptr;
    QAction *ExitMenuItem = nullptr;
    QMenu *View1 = nullptr;
    QAction *DateTime1 = nullptr;
    QAction *Alarms1 = nullptr;
    QAction *AlarmsII1 = nullptr;
    QAction *Mode1 = nullptr;
    QAction *PWM1 = nullptr;
    QAction *Rc5commands1 = nullptr;
    QAction *Zorvex1 = nullptr;
    QAction *Relais1 = nullptr;
    QAction *DCF771 = nullptr;
    QAction *Measurements1 = nullptr;
    QAction *Refresh1 = nullptr;
    QMenu *Settings1 = nullptr;
    QAction *Communication1 = nullptr;
    QAction *Savesettings1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *About1 = nullptr;
    QAction *AboutQt1 = nullptr;

    QStatusBar *StatusBar1 = nullptr;
    QPlainTextEdit *CommandMemo = nullptr; // mirrors the link's command queue
    QPlainTextEdit *ReceiveMemo = nullptr; // reply queue; empty between receive events
    QTimer *Timer1 = nullptr;              // the 200 ms poll tick
    QTimer *Timer2 = nullptr;              // 500 ms, blinks the time-invalid lamps
    TFileDialog *OpenDialog = nullptr;
    TFileDialog *SaveDialog = nullptr;
    TComPort *ComPort1 = nullptr;

    // The eleven panels of the tab control.
    QFrame *DateTimePanel = nullptr;
    QFrame *AlarmPanel = nullptr;
    QFrame *AlarmIIPanel = nullptr;
    QFrame *AlarmIIDisablePanel = nullptr;
    QFrame *ModePanel = nullptr;
    QFrame *PWMPanel = nullptr;
    QFrame *RC5Panel = nullptr;
    QFrame *ZorvexPanel = nullptr;
    QFrame *RelaisPanel = nullptr;
    QFrame *DCF77Panel = nullptr;
    QFrame *MeasurementPanel = nullptr;

    // Connection handlers.
    void FormCreate();
    void OpenButtonClick(QObject *Sender = nullptr);
    void ComPort1AfterOpen();
    void ComPort1BeforeClose();
    void ComPort1AfterClose();
    // The port's receive event: Count characters are waiting. The link reads, frames and
    // decodes them.
    void ComPort1RxChar(int Count);
    // Takes every line standing in ReceiveMemo out and hands it to the link as a received
    // line (ClockLink::receiveLines). The link frames and dispatches the port's lines itself
    // without going through the memo, so the memo is empty between events.
    void ReceiveMemoChange();
    void ExitButtonClick(QObject *Sender = nullptr);
    void Refresh1Click(QObject *Sender = nullptr);
    void Timer1Timer();
    void Communication1Click(QObject *Sender = nullptr);
    void Savesettings1Click(QObject *Sender = nullptr);
    void About1Click(QObject *sender);
    void TabControl1Change(QObject *Sender = nullptr);
    // The View menu's ten tab items: selects the tab of the item's tag.
    void DateTime1Click(QObject *Sender);

    // ==== The link's extras (zorvexmain_linkextras.cpp) ==================================
    // Settings: "Set clock time on connect", "Reconnect automatically"; View: "Traffic
    // monitor...". The two settings are kept in panel.conf (panelSettingsPath()).
    QAction *SetClockTimeOnConnect1 = nullptr;
    void SetClockTimeOnConnect1Click(QObject *Sender = nullptr);
    QAction *ReconnectAutomatically1 = nullptr;
    void ReconnectAutomatically1Click(QObject *Sender = nullptr);
    ReconnectWatcher *reconnectWatcher() const { return m_reconnect; }
    QAction *TrafficMonitor1 = nullptr;
    // Opens the traffic monitor (made at the first click) or brings it to the front.
    void TrafficMonitor1Click(QObject *Sender = nullptr);
    TrafficWindow *trafficWindow() const { return m_trafficWindow; }

    // ==== Tab "Date - Time" (zorvexmain_datetime.cpp) ====================================
    TLED *TimeInvalidLED = nullptr;
    QDateEdit *ZorvexDatePicker = nullptr;
    QLineEdit *ZorvexWdayEdit = nullptr;
    QTimeEdit *ZorvexTimePicker = nullptr;
    QDateEdit *DatePicker = nullptr;
    QLineEdit *WdayEdit = nullptr;
    QTimeEdit *TimePicker = nullptr;
    QPushButton *SendDateButton = nullptr;
    QPushButton *SendTimeButton = nullptr;
    QPushButton *ClearSecButton = nullptr;
    QCheckBox *RefreshTimeCheckBox = nullptr;

    void SendDateButtonClick(QObject *Sender = nullptr);
    void SendTimeButtonClick(QObject *Sender = nullptr);
    void ClearSecButtonClick(QObject *Sender = nullptr);
    void DatePickerChange(QObject *Sender = nullptr);
    // ==== end of tab "Date - Time" =======================================================

    // ==== Tabs "Alarms I" and "Alarms II" (zorvexmain_alarms.cpp) ========================
    QLineEdit *Alm00Edit = nullptr;
    QCheckBox *Alm00EnableCheckBox = nullptr;
    QCheckBox *Alm00W1CheckBox = nullptr;
    QCheckBox *Alm00W2CheckBox = nullptr;
    QCheckBox *Alm00W3CheckBox = nullptr;
    QCheckBox *Alm00W4CheckBox = nullptr;
    QCheckBox *Alm00W5CheckBox = nullptr;
    QCheckBox *Alm00W6CheckBox = nullptr;
    QCheckBox *Alm00W7CheckBox = nullptr;
    QTimeEdit *Alm00TimePicker = nullptr;
    QCheckBox *Alm00IgnoreHourCheckBox = nullptr;
    QCheckBox *Alm00PonCheckBox = nullptr;
    QCheckBox *Alm00PoffCheckBox = nullptr;
    QCheckBox *Alm00SoundCheckBox = nullptr;
    QCheckBox *Alm00RelOnCheckBox = nullptr;
    TSpinEdit *Alm00SpinEdit = nullptr;
    QPushButton *Alm00SendButton = nullptr;
    QPushButton *RereadAlarmsButton = nullptr;
    QPushButton *DisableAlarmsButton = nullptr;
    QPushButton *ClearAlarmSoundButton = nullptr;
    QPushButton *SendAlarmsButton = nullptr;
    QPushButton *RereadAlarms2Button = nullptr;
    QPushButton *DisableAlarms2Button = nullptr;
    QPushButton *ClearAlarmSound2Button = nullptr;
    QPushButton *SendAlarms2Button = nullptr;
    QLabel *AlarmIIDisableLabel = nullptr;
    // The forty rows; rows 1 to 39 exist once createAlarmRows() has run (from FormCreate in a
    // whole-built window, else from completeConstruction()).
    std::array<AlarmRow, 40> AlarmTable{};

    void Alm00SendButtonClick(QObject *Sender);
    void SendAlarmsButtonClick(QObject *Sender);
    void RereadAlarmsButtonClick(QObject *Sender);
    void ClearAlarmSoundButtonClick(QObject *Sender = nullptr);
    void Alm00PonCheckBoxClick(QObject *Sender);
    void Alm00PoffCheckBoxClick(QObject *Sender);
    void Alm00SoundCheckBoxClick(QObject *Sender);
    void Alm00RelOnCheckBoxClick(QObject *Sender);
    // The alarm command ("k...") of row 0 to 39 as the row's controls show it, the text its
    // Send button queues and the alarm file holds.
    QString alarmCommand(int row) const;
    // The values the forty rows show, as the alarm builders read them.
    AlarmValuesArray alarmTableValues() const;
    // ==== end of tabs "Alarms I" and "Alarms II" =========================================

    // ==== Tab "Mode" (zorvexmain_mode.cpp) ===============================================
    QCheckBox *ASTCheckBox = nullptr;
    QCheckBox *WURCheckBox = nullptr;
    QCheckBox *NCDCheckBox = nullptr;
    QCheckBox *ReInitCheckBox = nullptr;
    QCheckBox *DCF77SyncCheckBox = nullptr;
    QCheckBox *ZorvexTimeSyncCheckBox = nullptr;
    QCheckBox *HourSoundCheckBox = nullptr;
    QCheckBox *SoundModeCheckBox = nullptr;
    TSpinEdit *ASTSpinEdit = nullptr;
    QPushButton *SendASTButton = nullptr;
    TSpinEdit *FromSpinEdit = nullptr;
    TSpinEdit *ToSpinEdit = nullptr;
    QPushButton *SendModeButton = nullptr;
    QPushButton *SendSoundParButton = nullptr;

    void SendModeButtonClick(QObject *Sender = nullptr);
    void SendASTButtonClick(QObject *Sender = nullptr);
    void SendSoundParButtonClick(QObject *Sender = nullptr);
    // The eight mode boxes as "Send mode" reads them; the parameters file writes the same byte.
    struct ModeOptions modeCheckBoxes() const;
    // The value of a spin field as it goes to the clock or into a file: Value clamped into the
    // field's range. While the user is still typing, the text may hold a number outside the
    // range (Value reads it as it stands until the field is left), and such a number must not
    // widen a command's fixed-width field.
    static int sentValue(const TSpinEdit *field);
    // ==== end of tab "Mode" ==============================================================

    // ==== Tabs "PWM parameters" and "Zorvex" (zorvexmain_pwm_zorvex.cpp) =================
    TLED *CoilHpLED = nullptr;
    TLED *CoilLpLED = nullptr;
    TLED *CoilNoLED = nullptr;
    TSpinEdit *CurrentPulseSpinEdit = nullptr;
    TSpinEdit *CurrentPeriodSpinEdit = nullptr;
    TSpinEdit *RunPulseSpinEdit = nullptr;
    TSpinEdit *SleepPulseSpinEdit = nullptr;
    TSpinEdit *NewRPulseSpinEdit = nullptr;
    TSpinEdit *NewSPulseSpinEdit = nullptr;
    QPushButton *SendPwmButton = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    TLED *ErrorLED = nullptr;
    QCheckBox *InvalidTimeCheckBox = nullptr;
    QCheckBox *DeapSleepCheckBox = nullptr;
    QCheckBox *StandByCheckBox = nullptr;
    QCheckBox *SleepCheckBox = nullptr;
    QCheckBox *CoilCheckBox = nullptr;
    QCheckBox *IndexCheckBox = nullptr;
    TLED *IndexLED = nullptr;
    QPushButton *StartButton = nullptr;
    QPushButton *StopButton = nullptr;
    QLineEdit *RemainingTimeEdit = nullptr;

    void SendPwmButtonClick(QObject *Sender);
    void StartButtonClick(QObject *Sender = nullptr);
    void StopButtonClick(QObject *Sender = nullptr);
    void Timer2Timer();
    // ==== end of tabs "PWM parameters" and "Zorvex" ======================================

    // ==== Tabs "Infra RC5 commands" and "Relais" (zorvexmain_rc5_relais.cpp) =============
    QLineEdit *SelfAddressEdit = nullptr;
    QLineEdit *RC5AddressEdit = nullptr;
    QLineEdit *RC5CommandEdit = nullptr;
    THexEdit *AddressHexEdit = nullptr;
    THexEdit *CommandHexEdit = nullptr;
    QPushButton *Rc5Button = nullptr;
    QPlainTextEdit *IRPacketMemo = nullptr;
    QPushButton *SaveHistoryButton = nullptr;
    TLEDLabel *RelaisLEDLabel = nullptr;
    TSpinEdit *RelaisSpinEdit = nullptr;
    QPushButton *RelaisOnButton = nullptr;
    QLineEdit *RelaisRemainingEdit = nullptr;
    QPushButton *relaisOffButton = nullptr;
    TSpinEdit *RelOnIrSpinEdit = nullptr;
    QPushButton *RelaisOnIrButton = nullptr;

    void Rc5ButtonClick(QObject *Sender = nullptr);
    void RelaisOnButtonClick(QObject *Sender = nullptr);
    void relaisOffButtonClick(QObject *Sender = nullptr);
    void RelaisOnIrButtonClick(QObject *Sender = nullptr);
    void RelaisSpinEditChange(QObject *Sender = nullptr);
    // The received-packet history, oldest first, at most 101 lines: the lines IRPacketMemo
    // shows, kept as the clock's characters came so that a saved history holds them unchanged.
    const QStringList &irHistory() const;
    // The history with the last packet; the 'A' decoder adds to it, and RC5AddressEdit,
    // RC5CommandEdit and IRPacketMemo follow its changed() signal (once per receive event).
    IrHistory &irPackets() { return *m_irHistory; }

private:
    // Shows what is new in the history: the last packet in RC5AddressEdit and RC5CommandEdit,
    // IRPacketMemo brought up to irHistory().
    void showIrPackets();
    IrHistory *m_irHistory = nullptr;

public:
    // ==== end of tabs "Infra RC5 commands" and "Relais" ==================================

    // ==== Tabs "DCF77 synchron" and "Measurements" (zorvexmain_dcf_measurements.cpp) =====
    TLEDLabel *DCFWaitSyncLEDlabel = nullptr;
    TLEDLabel *DCFErrorLEDLabel = nullptr;
    TLEDLabel *DCFParityErrorLEDLabel = nullptr;
    TLEDLabel *DCFReadyLEDLabel = nullptr;
    TLEDLabel *DCFSummerTimeLEDLabel = nullptr;
    TLEDLabel *DCFEnabledLEDLabel = nullptr; // lit by the Mode tab's decoder
    QLineEdit *DCFYearEdit = nullptr;
    QLineEdit *DCFMonthEdit = nullptr;
    QLineEdit *DCFDayEdit = nullptr;
    QLineEdit *DCFWDayEdit = nullptr;
    QLineEdit *DCFHourEdit = nullptr;
    QLineEdit *DCFMinuteEdit = nullptr;
    QLineEdit *DCFSuccessEdit = nullptr;
    QPushButton *DCFButton = nullptr;
    QPushButton *DCFClearButton = nullptr;
    QLineEdit *LightEdit = nullptr;
    QLineEdit *TemperatureEdit = nullptr;
    QLineEdit *HumidityEdit = nullptr;
    QLineEdit *AirPressureEdit = nullptr;
    TSpinEdit *TempOffsetSpinEdit = nullptr;
    TSpinEdit *HumidityOffsetSpinEdit = nullptr;
    TSpinEdit *PressureOffsetSpinEdit = nullptr;
    QPushButton *SendTempOffsetButton = nullptr;
    QPushButton *SendHumidityOffsetButton = nullptr;
    QPushButton *SendPressureOffsetButton = nullptr;

    void DCFButtonClick(QObject *Sender = nullptr);
    void SendTempOffsetButtonClick(QObject *Sender);
    // ==== end of tabs "DCF77 synchron" and "Measurements" ================================

    // ==== File menu (zorvexmain_alarmfiles.cpp, zorvexmain_paramfiles.cpp) ===============
    void LoadAlarmsClick(QObject *Sender = nullptr);
    void SaveAlarmsClick(QObject *Sender = nullptr);
    void LoadparametersClick(QObject *Sender = nullptr);
    void SaveparametersClick(QObject *Sender = nullptr);
    void SaveIRcommandhistoryClick(QObject *Sender = nullptr);
    // ==== end of File menu ===============================================================

protected:
    // FormClose: the window is closing by any means.
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void createTopRow(QWidget *central);
    void createTabControl(QWidget *central);
    void createStatusBar();
    void createHiddenMembers(QWidget *central);
    void connectLink();
    // The port fell away while open: stop the tick, tell the user once, then close the
    // port through OpenButtonClick's close branch once the port's signal has returned.
    void portFailed(const QString &text);
    void closeAfterFailure();
    // Adds to the loss's box how many queued commands the close will drop, if any.
    void reportUnsentCommands();
    void mirrorQueue();

    // Built by the tab files.
    void createDateTimePanel();
    void showDateTimeReplies();
    void createAlarmPanels();
    void createAlarmRows();
    void showAlarmReplies();
    void createModePanel();
    void showModeReplies();
    void createPwmPanels();
    void showPwmReplies();
    void createRc5Panels();
    void showRc5Replies();
    void createDcfPanels();
    void showDcfReplies();

    // A panel of the tab control, named name, hidden until its tab is selected.
    QFrame *createPanel(const QString &name);
    // The panels of the tabs after "Date - Time", and what they show of the clock model.
    void createLaterPanels();
    void showLaterReplies();
    // Runs completeConstruction() once the first paint is done or something needs the panels.
    class LaterPanels;
    LaterPanels *m_laterPanels = nullptr;
    // The menu items and link hooks of zorvexmain_linkextras.cpp, their settings in panel.conf.
    void createLinkExtras();
    TrafficWindow *m_trafficWindow = nullptr;
    void linkOptionChanged();
    void deviceLost();
    void rememberOpenedIdentity();
    // The loss of the open port in the error box: the port's text, and below it what the port
    // adds (which port, the system's words). Closed by itself when the port is found again.
    void showLossError(const QString &text);
    QPointer<QMessageBox> m_lossBox;
    QTime m_lostAt;
    QLabel *ReconnectNote = nullptr; // "Port lost at …, back at …"
    void startWaitingForPort();
    void stopWaitingForPort();
    void portReturned(const QString &device);
    ReconnectWatcher *m_reconnect = nullptr;
    SerialIdentity m_openedIdentity; // of the device the port opened last
    bool m_lossPending = false;

    QString m_settingsPath;
    QString m_panelSettingsPath;
    ClockPort *m_port = nullptr;
    ClockLink *m_link = nullptr;
    ClockModel *m_model = nullptr;
    std::array<QLabel *, 5> m_statusPanels{};
    std::array<QString, 5> m_statusTexts; // whole, as set (a panel may show them shortened)
    void widenStatusPanel(int panel);
    QPointer<QMessageBox> m_errorBox;
    bool m_receiveMemoBusy = false;
    qsizetype m_mirroredCommands = 0; // the number of commands CommandMemo shows
};

} // namespace zorvex
