// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window in German and in Dutch shows no English text: every caption, menu item, tab,
// label, button, field text, tooltip and accessible name of the window, the traffic monitor,
// the Setup dialog and the sensor history window differs from the English one at the same place, except the words that
// are the same in both languages and the clock's own data (numbers, port names). And the clock's formats
// stay whatever the locale: the date and time fields and the numbers in the fields are shown
// as the clock sends them, not in the German or Dutch way.

#include "testmain.h"
#include "windowfixture.h"

#include "history/historystore.h"
#include "link/clocklink.h"
#include "serial/comport.h"
#include "ui/history/historywindow.h"
#include "ui/setupdialog.h"
#include "ui/tabcontrol.h"
#include "ui/trafficwindow.h"
#include "link/latin1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTranslator>

#include <cerrno>
#include <memory>

using namespace zorvex;

namespace {

// Where a text is shown: the widget's place among its parent's children, up to the window.
QString placeOf(const QObject *o)
{
    QString place;
    for (; o && o->parent(); o = o->parent()) {
        const QString name = o->objectName().isEmpty()
            ? QString::number(o->parent()->children().indexOf(const_cast<QObject *>(o)))
            : o->objectName();
        place.prepend(QLatin1Char('/') + name);
    }
    return place;
}

// Every text a user sees or hears in a window, by its place and kind.
QMap<QString, QString> textsOf(QWidget *window)
{
    QMap<QString, QString> texts;
    auto add = [&texts](const QObject *o, const char *kind, const QString &text) {
        if (!text.isEmpty())
            texts.insert(placeOf(o) + QLatin1Char(' ') + QLatin1String(kind), text);
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        add(w, "window title", w->isWindow() ? w->windowTitle() : QString());
        add(w, "tooltip", w->toolTip());
        add(w, "accessible name", w->accessibleName());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, "label", label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, "button", button->text());
        if (auto *box = qobject_cast<QGroupBox *>(w))
            add(w, "group", box->title());
        if (auto *menu = qobject_cast<QMenu *>(w))
            add(w, "menu", menu->title());
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->parentWidget()->inherits("QAbstractSpinBox")
                                                       && !edit->parentWidget()->inherits("QComboBox"))
            add(w, "field", edit->text());
        if (auto *tabs = qobject_cast<TTabControl *>(w))
            for (int i = 0; i < 10; ++i)
                add(w, qPrintable(QStringLiteral("tab %1").arg(i)), tabs->tabText(i));
    }
    for (QAction *action : window->findChildren<QAction *>())
        add(action, "item", action->text());
    return texts;
}

// The same in English and in the language: names, the clock's words, units.
bool sameInBoth(const QString &language, const QString &text)
{
    static const QStringList both{str("Zorvex"), str("Z&orvex"), str("Zorvex "), str("Relais"),
                                  str("&Relais"), str("D&CF77"), str("Hex"), str("Start"),
                                  str("OK"), str("hPa"), QStringLiteral("\u00b0C"),
                                  str("Zorvex clock V3.09")};
    static const QMap<QString, QStringList> words{
        {str("de"), {str("Version"), str("Minute:"), str("Minute")}},
        {str("nl"), {str("&Help"), str("Stop")}},
    };
    if (both.contains(text) || words.value(language).contains(text))
        return true;
    // The clock's data: numbers, and nothing in the text a language could change.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

struct Windows
{
    std::unique_ptr<WindowFixture> main;
    std::unique_ptr<SetupDialog> setup;
    QTemporaryDir historyDir;
    std::unique_ptr<HistoryWindow> history;
    QMap<QString, QString> texts;
};

void build(Windows &w)
{
    w.main = std::make_unique<WindowFixture>();
    TForm1 &form = w.main->form();
    form.show();
    form.TrafficMonitor1->trigger();
    w.setup = std::make_unique<SetupDialog>(form.ComPort1, QStringList{str("/dev/ttyUSB0")});
    w.texts = textsOf(&form);
    w.texts.insert(textsOf(form.findChild<TrafficWindow *>()));
    w.texts.insert(textsOf(w.setup.get()));
    w.history = std::make_unique<HistoryWindow>(w.historyDir.filePath(str("history.sqlite")),
                                                nullptr);
    w.texts.insert(textsOf(w.history.get()));
}

} // namespace

class TestWindowTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void noEnglishText_data();
    void noEnglishText();
    void nothingCoversItsNeighbour_data();
    void nothingCoversItsNeighbour();
    void clockFormatsWhateverTheLocale_data();
    void clockFormatsWhateverTheLocale();
    void linkMessagesInTheLanguage_data();
    void linkMessagesInTheLanguage();
    void setupListsShowTheLanguageStoreEnglish_data();
    void setupListsShowTheLanguageStoreEnglish();
    void historyMessagesInTheLanguage_data();
    void historyMessagesInTheLanguage();

private:
    void install(const QString &language);
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

void TestWindowTranslations::install(const QString &language)
{
    auto own = std::make_unique<QTranslator>();
    QVERIFY(own->load(str(":/i18n/zorvex-clock_") + language));
    auto qt = std::make_unique<QTranslator>();
    QVERIFY(qt->load(str("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    for (auto *t : {own.get(), qt.get()})
        QCoreApplication::installTranslator(t);
    m_translators.push_back(std::move(own));
    m_translators.push_back(std::move(qt));
}

void TestWindowTranslations::cleanup()
{
    for (const auto &t : m_translators)
        QCoreApplication::removeTranslator(t.get());
    m_translators.clear();
    QLocale::setDefault(QLocale::c());
}

void TestWindowTranslations::noEnglishText_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << str("de");
    QTest::newRow("Dutch") << str("nl");
}

void TestWindowTranslations::noEnglishText()
{
    QFETCH(QString, language);
    Windows inEnglish;
    build(inEnglish);
    const QMap<QString, QString> &english = inEnglish.texts;
    QVERIFY(english.size() > 300);
    install(language);
    Windows inLanguage;
    build(inLanguage);
    const QMap<QString, QString> &translated = inLanguage.texts;
    QCOMPARE(translated.keys(), english.keys());
    QStringList untranslated;
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        if (translated.value(it.key()) == it.value() && !sameInBoth(language, it.value()))
            untranslated.append(it.key() + str(": ") + it.value());
    for (const QString &text : untranslated)
        qWarning("English: %s", qPrintable(text));
    QVERIFY(untranslated.isEmpty());
}

void TestWindowTranslations::nothingCoversItsNeighbour_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("German") << str("de");
    QTest::newRow("Dutch") << str("nl");
}

// A text longer than the English one widens its control (formbuilder.h); on the panels'
// fixed places it must not run under the control beside it. Each tab's controls, shown, are
// compared pairwise: a label's own text, not its box, is what must stay clear.
void TestWindowTranslations::nothingCoversItsNeighbour()
{
    QFETCH(QString, language);
    if (!language.isEmpty())
        install(language);
    WindowFixture f;
    TForm1 &w = f.form();
    w.link().setAlarmCount(40);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    f.clickOpen();
    QStringList problems;
    for (int tab = 0; tab < 10; ++tab) {
        w.View1->actions().at(tab)->trigger();
        QWidget *panel = w.panelOfTab(tab);
        QList<QWidget *> controls;
        // The controls that carry a text (boxes without one stand close by design).
        for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const auto *label = qobject_cast<QLabel *>(c);
            const auto *button = qobject_cast<QAbstractButton *>(c);
            if (c->isVisible() && ((label && !label->text().isEmpty())
                                   || (button && !button->text().isEmpty())
                                   || (!label && !button)))
                controls.append(c);
        }
        auto area = [](QWidget *c) {
            QRect r = c->geometry();
            if (auto *label = qobject_cast<QLabel *>(c))
                r.setWidth(label->fontMetrics().horizontalAdvance(label->text()));
            return r;
        };
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j)
                if ((qobject_cast<QLabel *>(controls[i]) || qobject_cast<QAbstractButton *>(controls[i])
                     || qobject_cast<QLabel *>(controls[j]) || qobject_cast<QAbstractButton *>(controls[j]))
                    && area(controls[i]).intersects(area(controls[j])))
                    problems.append(panel->objectName() + str(": ") + placeOf(controls[i])
                                    + str(" and ") + placeOf(controls[j]));
    }
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY(problems.isEmpty());
}

void TestWindowTranslations::clockFormatsWhateverTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("de_DE") << str("de_DE");
    QTest::newRow("nl_NL") << str("nl_NL");
}

void TestWindowTranslations::clockFormatsWhateverTheLocale()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    install(locale.left(2));
    WindowFixture f;
    TForm1 &w = f.form();
    w.show();
    f.clickOpen();
    QVERIFY(w.OpenButton->text() != str("Close"));
    // The clock's numbers as it sends them: no group separator, its own leading zeros.
    f.reply("[0509a5c2c7a3");
    QCOMPARE(w.DCFYearEdit->text(), str("09"));
    QCOMPARE(w.DCFSuccessEdit->text().trimmed(), str("5"));
    // A date goes to the clock in its own form, whatever the computer's.
    w.RefreshTimeCheckBox->setChecked(false);
    w.DatePicker->setDate(QDate(2024, 1, 1));
    QTest::mouseClick(w.SendDateButton, Qt::LeftButton);
    QCOMPARE(f.commandMemoLines().last(), str("b2024010101"));
}

ZORVEX_TEST_MAIN(TestWindowTranslations)

// The lost-port box's and the failed open's detail lines and the unsent-commands line come
// from the link library (QtCore only): translated with the window's translator, while the
// system's own words (strerror) stay as the system gives them.
void TestWindowTranslations::linkMessagesInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("portLine");
    QTest::addColumn<QString>("oneUnsent");
    QTest::addColumn<QString>("threeUnsent");
    QTest::newRow("German") << str("de") << str("Schnittstelle /dev/ttyUSB0 (/dev/ttyUSB1)")
                            << str("1 Befehl wurde nicht gesendet")
                            << str("3 Befehle wurden nicht gesendet");
    QTest::newRow("Dutch") << str("nl") << str("Poort /dev/ttyUSB0 (/dev/ttyUSB1)")
                           << str("1 opdracht is niet verzonden")
                           << str("3 opdrachten zijn niet verzonden");
}

void TestWindowTranslations::linkMessagesInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, portLine);
    QFETCH(QString, oneUnsent);
    QFETCH(QString, threeUnsent);
    const QString port = str("/dev/ttyUSB0");
    const QString device = str("/dev/ttyUSB1");
    const QStringList lossEnglish = zorvex::lossErrorDetail(port, device, ENXIO).split(u'\n');
    QStringList openEnglish;
    for (int code : {EACCES, EBUSY, ENOENT})
        for (auto advice : {zorvex::OpenAdvice::Panel, zorvex::OpenAdvice::CommandLine})
            openEnglish.append(zorvex::openErrorDetail(code, advice));
    QCOMPARE(zorvex::unsentCommandsText(1), str("1 command was not sent"));
    QCOMPARE(zorvex::unsentCommandsText(3), str("3 commands were not sent"));

    install(language);
    const QStringList loss = zorvex::lossErrorDetail(port, device, ENXIO).split(u'\n');
    QCOMPARE(loss.size(), 3);
    QCOMPARE(lossEnglish.size(), 3);
    QCOMPARE(loss.at(0), portLine);
    QCOMPARE(loss.at(1), lossEnglish.at(1)); // strerror: the system's words
    QVERIFY2(loss.at(2) != lossEnglish.at(2), qPrintable(loss.at(2)));
    int i = 0;
    for (int code : {EACCES, EBUSY, ENOENT})
        for (auto advice : {zorvex::OpenAdvice::Panel, zorvex::OpenAdvice::CommandLine}) {
            const QStringList lines = zorvex::openErrorDetail(code, advice).split(u'\n');
            const QStringList english = openEnglish.at(i++).split(u'\n');
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines.at(0), english.at(0));
            QVERIFY2(lines.at(1) != english.at(1), qPrintable(lines.at(1)));
        }
    QCOMPARE(zorvex::unsentCommandsText(1), oneUnsent);
    QCOMPARE(zorvex::unsentCommandsText(3), threeUnsent);
}

// Parity and flow control show the language's words; the settings keep the English values.
void TestWindowTranslations::setupListsShowTheLanguageStoreEnglish_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("hardware");
    QTest::newRow("German") << str("de") << str("Markierung") << str("Hardware");
    QTest::newRow("Dutch") << str("nl") << str("Markering") << str("Hardware");
}

void TestWindowTranslations::setupListsShowTheLanguageStoreEnglish()
{
    QFETCH(QString, language);
    QFETCH(QString, mark);
    QFETCH(QString, hardware);
    install(language);
    zorvex::TComPort port;
    zorvex::PortSettings settings = port.settings();
    settings.Parity = zorvex::prMark;
    settings.setFlowControlName(zorvex::fcHardware);
    port.setSettings(settings);
    SetupDialog dialog(&port, QStringList{str("ttyS0")});
    auto *parity = dialog.findChild<QComboBox *>(str("ParityComboBox"));
    auto *flow = dialog.findChild<QComboBox *>(str("FlowControlComboBox"));
    QVERIFY(parity && flow);
    QCOMPARE(parity->currentText(), mark);
    QCOMPARE(flow->currentText(), hardware);
    QVERIFY(parity->itemText(1) != str("Odd"));
    QVERIFY(flow->itemText(2) != str("None"));
    parity->setCurrentIndex(1);
    flow->setCurrentIndex(1);
    dialog.accept();
    QCOMPARE(port.settings().Parity, zorvex::prOdd);
    QCOMPARE(port.settings().flowControlName(), zorvex::fcSoftware);
}

// The sensor history's messages, which the window's "Sensor history" box shows.
void TestWindowTranslations::historyMessagesInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("notSqlite");
    QTest::newRow("German") << str("de") << str("Unter %1 gibt es noch keinen Sensorverlauf.")
                            << str("Der Sensorverlauf %1 ist keine SQLite-Datenbank.");
    QTest::newRow("Dutch") << str("nl") << str("Op %1 is nog geen sensorgeschiedenis.")
                           << str("De sensorgeschiedenis %1 is geen SQLite-database.");
}

void TestWindowTranslations::historyMessagesInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, missing);
    QFETCH(QString, notSqlite);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString absent = dir.filePath(str("absent.sqlite"));
    const QString text = dir.filePath(str("text.sqlite"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database, just some text\n");
    file.close();
    install(language);
    {
        zorvex::HistoryStore store;
        QCOMPARE(store.open(absent, true).message, missing.arg(absent));
    }
    {
        zorvex::HistoryStore store;
        QCOMPARE(store.open(text, true).message, notSqlite.arg(text));
    }
}

#include "tst_window_translations.moc"
