/*
 * Exercises the text, button and input field widgets as a user would meet them: drawn, resized,
 * clicked, typed into and read by assistive technology. Before each test a fresh localization
 * scope is set to German, because labels are given as translation keys and the expected texts and
 * line breaks depend on the language. Layout tests ask a label for its lines at a given width,
 * button tests count how often the action ran, and field tests compare the editor with the
 * controller behind it. Drawn colours are checked on grabbed images.
 */
#include "core/constants/app_colors.h"
#include "core/constants/component_size.h"
#include "core/constants/font_styles_constants.h"
#include "core/constants/input_validation.h"
#include "core/util/component/button_component.h"
#include "core/util/component/button_component_desktop.h"
#include "core/util/component/dialog_text_button.h"
#include "core/util/component/elevated_button_component.h"
#include "core/util/component/icon_button_component.h"
#include "core/util/component/text_component.h"
#include "core/util/component/text_filed_component.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "translations/localization_scope.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QCoroTask>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

using ButtonFactory = std::function<FocusableButton*(std::function<void()>)>;
// Lets a factory be the value of a test data column, which QTest::addColumn and QFETCH need for a
// type of one's own.
Q_DECLARE_METATYPE(ButtonFactory)

class TestComponents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and data row, so a test that switches the language leaves no trace for
    // the next one. The wait is needed because initialize() is asynchronous and the labels built
    // afterwards need the loaded translations.
    void init() {
        m_scope = std::make_unique<LocalizationScope>(nullptr);
        QCoro::waitFor(m_scope->initialize(QStringLiteral("de_DE")));
    }

    void textFollowsTheLocale() {
        TextComponent home("home_Home");
        // A text with no translation, like this one, is shown as it is.
        TextComponent code("DE");
        TextComponent none;
        QCOMPARE(home.displayedText(), QString("Startbildschirm"));
        QCOMPARE(home.accessibleName(), QString("Startbildschirm"));
        QCOMPARE(code.displayedText(), QString("DE"));
        QCOMPARE(none.displayedText(), QString());
        // Nothing is called on the label after this; it has to pick up the new language by itself.
        QCoro::waitFor(m_scope->setLocale(AppLocale::parse("en_US")));
        QCOMPARE(home.displayedText(), QString("Home"));
    }

    void longTextEndsWithAnEllipsis() {
        // The last argument limits the text to two lines, so at 200 px it is cut, while at 5000 px
        // it fits on one line and keeps its ending.
        TextComponent text("app_update_title", Qt::AlignLeft, std::nullopt, 2);
        const QStringList lines = text.linesForWidth(200);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        QVERIFY(!lines.first().endsWith(QChar(0x2026)));
        const QStringList wide = text.linesForWidth(5000);
        QCOMPARE(wide.size(), 1);
        QVERIFY(!wide.first().endsWith(QChar(0x2026)));
        // The height follows the number of lines: two lines at 200 px take exactly twice the
        // height of the one at 5000 px.
        QCOMPARE(text.heightForWidth(200), 2 * text.heightForWidth(5000));
    }

    // A long text from a service is shown cut, never laid out whole nor logged whole as a
    // missing key; the text itself is kept.
    void longTextsAreShownCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // A text of exactly the limit is shown whole; one character more and the first
        // kMaxShownCharacters are followed by an ellipsis.
        const QString limit(TextComponent::kMaxShownCharacters, 'a');
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("at the limit") << limit << limit;
        QTest::newRow("one more") << limit + 'b' << limit + QChar(0x2026);
        QTest::newRow("8 MB") << QString(8 * 1024 * 1024, 'x')
                              << QString(TextComponent::kMaxShownCharacters, 'x') + QChar(0x2026);
        // The smiley takes two UTF-16 units. After limit - 1 letters its first half is the last
        // unit within the limit and its second half the first beyond it. Cutting there would leave
        // half a character, so the whole smiley is dropped and one unit fewer is shown.
        QTest::newRow("a pair of surrogates across the cut")
            << limit.left(limit.size() - 1) + smile + 'c'
            << limit.left(limit.size() - 1) + QChar(0x2026);
    }

    void longTextsAreShownCut() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        TextComponent label;
        // Started before setText(), since that is where a text without a translation may be logged
        // as a missing key.
        StdoutCapture log;
        label.setText(text);
        // Leaves room for a log line holding the cut text, but not for the 8 MB one.
        QVERIFY(log.text().size() < 2 * TextComponent::kMaxShownCharacters);
        QCOMPARE(label.displayedText(), shown);
        // text() gives back the full text, so cutting concerns just what is displayed.
        QCOMPARE(label.text(), text);
        QVERIFY(label.linesForWidth(400).join(QString()).size() <= shown.size());
    }

    // Only the part of a service's text that can be shown is converted; shown, it looks the
    // same as the whole text would.
    void shownPartLooksLikeTheWholeText_data() {
        QTest::addColumn<std::string>("text");
        QTest::newRow("short") << std::string("Nordwerk");
        QTest::newRow("8 MB") << std::string(8'000'000, 'N');
        // 2000 characters make 6000 bytes but 2000 UTF-16 units. Bytes and shown characters differ
        // by a factor of three, so a part measured in bytes as if they were characters would come
        // out too short.
        QTest::newRow("three bytes a character") << [] {
            std::string text;
            for (int i = 0; i < 2000; ++i)
                text += "\xE2\x82\xAC"; // €
            return text;
        }();
        // Here 2000 characters are 8000 bytes and 4000 UTF-16 units, because each one is a
        // surrogate pair. The part may not end in the middle of a character.
        QTest::newRow("four bytes a character") << [] {
            std::string text;
            for (int i = 0; i < 2000; ++i)
                text += "\xF0\x9F\x98\x80";
            return text;
        }();
    }

    void shownPartLooksLikeTheWholeText() {
        QFETCH(std::string, text);
        // The part must reach past the display limit when the text does. Cut exactly at the limit,
        // it would be shown without the ellipsis that the whole text gets.
        const TextComponent part(TextComponent::shownPartOf(text));
        const TextComponent whole(QString::fromStdString(text));
        QCOMPARE(part.displayedText(), whole.displayedText());
    }

    void labelsBreakBetweenWords_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("cut");
        // "Anmeldung" and "Bitte geben Sie die Benutzer-ID ein" at the desktop button's size 26.
        QTest::newRow("one word that fits") << "login" << 150 << 1 << false;
        // With no space to break at, a word that is too wide stays on one line and is cut with an
        // ellipsis.
        QTest::newRow("one word too wide") << "login" << 80 << 1 << true;
        QTest::newRow("several words") << "enter_user_id" << 300 << 2 << false;
        // Three lines are the most a label gets, so the third ends in an ellipsis.
        QTest::newRow("more than three lines") << "enter_user_id" << 150 << 3 << true;
    }

    void labelsBreakBetweenWords() {
        QFETCH(QString, key);
        QFETCH(int, width);
        QFETCH(int, lineCount);
        QFETCH(bool, cut);
        // The width of the row goes to linesForWidth() and not to the button, so the breaking is
        // tested apart from the button's own layout.
        ButtonComponentDesktop button("fillButton", key, [] {});
        const QString text = button.label()->displayedText();
        const QStringList lines = button.label()->linesForWidth(width);
        // Used in the failure message, where the bars show the places of the breaks.
        const QString shown = lines.join('|');
        QCOMPARE(lines.size(), lineCount);
        QCOMPARE(lines.last().endsWith(QChar(0x2026)), cut);
        // Whole words on every line; only a cut ends in a part of one.
        const QStringList words = text.split(' ');
        // A line may carry the space it was broken at, so lines are trimmed before their words are
        // compared.
        QStringList trimmed;
        for (const QString& line : lines) {
            trimmed << line.trimmed();
            for (const QString& word : line.trimmed().split(' '))
                QVERIFY2(words.contains(word) || word.endsWith(QChar(0x2026)), qPrintable(shown));
        }
        // If nothing was cut, the lines put together again must give the full text, so no word was
        // lost or doubled at a break.
        if (!cut)
            QCOMPARE(trimmed.join(' '), text);
    }

    void desktopButtonShowsEveryLineOfItsLabel_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("taller");
        // "Neues Bild aufnehmen" fits on one line at 22 % of a 1280 px window and takes two
        // at 22 % of the smallest window.
        QTest::newRow("one line") << "login" << 281 << false;
        QTest::newRow("one line near the ends") << "retake" << 281 << false;
        QTest::newRow("two lines") << "retake" << 225 << true;
        QTest::newRow("one line in a wide button") << "retake" << 600 << false;
    }

    void desktopButtonShowsEveryLineOfItsLabel() {
        QFETCH(QString, key);
        QFETCH(int, width);
        QFETCH(bool, taller);
        ButtonComponentDesktop button(
            "fillButton", key, [] {}, width);
        button.show();
        // 60 px is the height with a one-line label and also the minimum; a second line has to
        // make the button grow beyond it.
        QCOMPARE(button.height() > 60, taller);
        QVERIFY(button.height() >= 60);
        TextComponent* label = button.label();
        // The label gets exactly the height its wrapped text needs at its real width. Any less
        // would clip the last line.
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
        // simplified() folds the doubled space that arises where a line already ends in one. The
        // comparison also proves that no line was cut.
        QCOMPARE(label->linesForWidth(label->width()).join(' ').simplified(),
                 label->displayedText());
        QVERIFY(button.rect().contains(label->geometry()));
    }

    void fieldFollowsEveryChangeOfItsText_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("typed") << "typed";
        QTest::newRow("set by an automation tool") << "setText";
        QTest::newRow("inserted by assistive technology") << "accessible";
    }

    // A QLineEdit emits textEdited for typing but not for setText(), so a field that listened to
    // that signal alone would miss text set by a program. The three ways must all end with the
    // same text in the controller.
    void fieldFollowsEveryChangeOfItsText() {
        QFETCH(QString, how);
        TextEditingController controller;
        TextFiledComponent field(&controller, "username", TextFiledComponent::KeyboardType::text,
                                 {});
        field.show();
        auto* line = qobject_cast<QLineEdit*>(field.editor());
        QSignalSpy changes(&controller, &TextEditingController::textChanged);
        if (how == "typed") {
            QTest::keyClicks(line, "operator1");
        } else if (how == "setText") {
            line->setText("operator1");
        } else {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(line);
            QVERIFY(accessible && accessible->editableTextInterface());
            accessible->editableTextInterface()->insertText(0, "operator1");
        }
        QCOMPARE(controller.text(), QString("operator1"));
        // Typing changes the text once per key, the other ways may do it in one go, so the number
        // of signals is left open.
        QVERIFY(!changes.isEmpty());
        // And back: the screen's text shows in the field, once, without echoing.
        changes.clear();
        // The spy was cleared, so exactly one signal is due. A second one would mean that the
        // field reported the text it had just received back to the controller.
        controller.setText("jürgen");
        QCOMPARE(line->text(), QString("jürgen"));
        QCOMPARE(changes.size(), 1);
    }

    // Each factory returns a new button without a parent; the layout it is added to hands it over
    // to the window, which deletes it.
    void buttonsAnswerTheKeyboard_data() {
        QTest::addColumn<ButtonFactory>("make");
        QTest::newRow("ButtonComponent") << ButtonFactory([](std::function<void()> tap) {
            return new ButtonComponent("confirm_Confirm", tap, AppColors::blue);
        });
        QTest::newRow("ButtonComponentDesktop") << ButtonFactory([](std::function<void()> tap) {
            return new ButtonComponentDesktop("fillButton", "login", tap, 300.0);
        });
        QTest::newRow("ElevatedButtonComponent") << ButtonFactory([](std::function<void()> tap) {
            return new ElevatedButtonComponent(tap, new TextComponent("sign_up"));
        });
        QTest::newRow("DialogTextButton") << ButtonFactory(
            [](std::function<void()> tap) { return new DialogTextButton("okay", tap); });
        // This button takes no action in its constructor, so the action is connected to clicked.
        // Using the button as context ends the connection together with it.
        QTest::newRow("IconButtonComponent") << ButtonFactory([](std::function<void()> tap) {
            auto* icon = new IconButtonComponent(QChar(0xe887), 48, AppColors::blue, "help");
            QObject::connect(icon, &QAbstractButton::clicked, icon, tap);
            return icon;
        });
    }

    // Starts with the focus in a line edit placed before the button, reaches the button with Tab,
    // and then triggers it by key and by mouse. The picture taken before the focus moved serves as
    // the comparison for the focus ring.
    void buttonsAnswerTheKeyboard() {
        QFETCH(ButtonFactory, make);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit;
        layout->addWidget(before);
        int taps = 0;
        FocusableButton* button = make([&] { ++taps; });
        layout->addWidget(button);
        window.resize(400, 200);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, so the test cannot go on before the window system
        // has activated it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!button->accessibleName().isEmpty());

        before->setFocus();
        const QImage unfocused = button->grab().toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(button->hasFocus());
        QVERIFY(button->showsFocusRing());
        const QImage focused = button->grab().toImage();
        QVERIFY(focused != unfocused);
        // Looks for the exact ring colour, so at least one pixel of the ring must be drawn
        // unblended.
        QVERIFY(colours(focused).contains(AppColors::focusRing.rgb()));

        // Return is the main key and Enter the one on the number pad; Qt reports them separately,
        // and both have to work beside Space. That makes three taps.
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(taps, 3);

        // A click focuses without the ring: it marks where the keyboard is, not the mouse.
        before->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(taps, 4);
        QVERIFY(!button->showsFocusRing());
    }

    void disabledButtonIgnoresTheKeyboard() {
        // An empty action is what disables the button.
        ButtonComponentDesktop button("fillButton", "login", {}, 300.0);
        button.show();
        QVERIFY(!button.isEnabled());
        // The focus policy stays as it is while the button is disabled, so Tab can reach it again
        // once it is enabled.
        QVERIFY(button.focusPolicy() & Qt::TabFocus);
        QSignalSpy clicks(&button, &QAbstractButton::clicked);
        QTest::keyClick(&button, Qt::Key_Return);
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicks.size(), 0);
    }

    // Puts a button without an action beside one with an action. The first is disabled and grey
    // and ignores the click, so one tap is counted for two clicks.
    void buttonLooks() {
        int taps = 0;
        ButtonComponent disabled("confirm_Confirm", {}, AppColors::blue);
        ButtonComponent enabled(
            "confirm_Confirm", [&] { ++taps; }, AppColors::blue);
        disabled.resize(200, 40);
        enabled.resize(200, 40);
        QVERIFY(!disabled.isEnabled());
        QCOMPARE(disabled.fillColor(), QColor(0xFFCBCBCBu));
        QCOMPARE(enabled.fillColor(), AppColors::blue);
        QTest::mouseClick(&disabled, Qt::LeftButton);
        QTest::mouseClick(&enabled, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QCOMPARE(enabled.accessibleName(), QString("Bestätigen"));
        QVERIFY(enabled.height() >= 40);
        // Drawn colours: the fill, and the label colour of each state.
        const QImage off = disabled.grab().toImage();
        // Halfway along the 200 px width and 3 px from the top, above the label, so the pixel
        // shows the plain fill.
        QCOMPARE(off.pixelColor(100, 3), QColor(0xFFCBCBCBu));
        QVERIFY(colours(off).contains(QColor(0xFFB7C4CBu).rgb()));
        QVERIFY(colours(enabled.grab().toImage()).contains(QColor(Qt::white).rgb()));
    }

    void desktopButtonTakesTheWindowWidth() {
        QWidget window;
        window.resize(1280, 720);
        int taps = 0;
        // Without a width the button takes that of its parent, 1280 px here, and follows it later;
        // the other one keeps its fixed 300 px.
        auto* full = new ButtonComponentDesktop(
            "fillButton", "next", [&] { ++taps; }, {}, &window);
        auto* narrow = new ButtonComponentDesktop("fillButton", "next", {}, 300.0, &window);
        window.show();
        QCOMPARE(full->width(), 1280);
        QCOMPARE(full->height(), 60);
        QCOMPARE(narrow->width(), 300);
        QCOMPARE(full->fillColor(), AppColors::blue);
        // Without an action the fill is grey, even though the same "fillButton" kind is asked for.
        QCOMPARE(narrow->fillColor(), AppColors::grey);
        QTest::mouseClick(narrow, Qt::LeftButton);
        QTest::mouseClick(full, Qt::LeftButton);
        QCOMPARE(taps, 1);
        window.resize(1000, 720);
        // The new width may arrive with a later event, so it is polled and not read at once.
        QTRY_COMPARE(full->width(), 1000);
    }

    void elevatedButtonIgnoresPressesWithoutAction() {
        int presses = 0;
        // The first argument is the empty action: the click on this button must do nothing, and in
        // particular not call an empty std::function, which would throw.
        ElevatedButtonComponent off({}, new TextComponent("sign_up"));
        ElevatedButtonComponent on([&] { ++presses; }, new TextComponent("sign_up"));
        off.resize(200, 40);
        on.resize(200, 40);
        QTest::mouseClick(&off, Qt::LeftButton);
        QTest::mouseClick(&on, Qt::LeftButton);
        QCOMPARE(presses, 1);
        QCOMPARE(on.accessibleName(), QString("Anmeldung"));
    }

    void fieldLabelIsNeverLookedUp() {
        TextEditingController controller;
        TextFiledComponent username(&controller, "username", TextFiledComponent::KeyboardType::text,
                                    {});
        TextFiledComponent description(&controller, "Beschreibung",
                                       TextFiledComponent::KeyboardType::multiline, {});
        TextFiledComponent empty(&controller, "", TextFiledComponent::KeyboardType::text, {});
        // The label is the given text with an asterisk added, even when the text is empty. The
        // screen reader gets the same label as the eye.
        QCOMPARE(username.labelText(), QString("username*"));
        QCOMPARE(description.labelText(), QString("Beschreibung*"));
        QCOMPARE(empty.labelText(), QString("*"));
        QCOMPARE(username.editor()->accessibleName(), QString("username*"));
    }

    void eyeIcon() {
        TextEditingController controller;
        QList<bool> calls;
        // A showPassword of true means that the text is hidden: the echo mode is then Password,
        // and false gives Normal.
        TextFiledComponent hidden(&controller, "password", TextFiledComponent::KeyboardType::text,
                                  {},
                                  {.maxLine = 1,
                                   .minimumLines = 1,
                                   .onTrailingIconPressed = [&](bool value) { calls << value; },
                                   .showPassword = true,
                                   .onSubmitted = {}});
        hidden.show();
        QCOMPARE(qobject_cast<QLineEdit*>(hidden.editor())->echoMode(), QLineEdit::Password);
        // A click hands the opposite of the current value to the callback: false while it is true,
        // and true once it has become false.
        QTest::mouseClick(hidden.trailingIcon(), Qt::LeftButton);
        QCOMPARE(calls, QList<bool>({false}));
        // The field never flips the value itself.
        QCOMPARE(hidden.showPassword(), std::optional<bool>(true));
        // Changing the value is up to the owner of the field, which is what this call stands for.
        hidden.setShowPassword(false);
        QCOMPARE(qobject_cast<QLineEdit*>(hidden.editor())->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(hidden.trailingIcon(), Qt::LeftButton);
        QCOMPARE(calls, QList<bool>({false, true}));

        // Without a showPassword value the field has no visible eye and shows its text.
        TextFiledComponent plain(&controller, "username", TextFiledComponent::KeyboardType::text,
                                 {});
        plain.show();
        QVERIFY(!plain.trailingIcon()->isVisible());
        QCOMPARE(qobject_cast<QLineEdit*>(plain.editor())->echoMode(), QLineEdit::Normal);

        // With the eye but no callback, a click changes nothing.
        TextFiledOptions withoutCallback;
        withoutCallback.showPassword = true;
        TextFiledComponent noCallback(&controller, "password",
                                      TextFiledComponent::KeyboardType::text, {}, withoutCallback);
        noCallback.show();
        QTest::mouseClick(noCallback.trailingIcon(), Qt::LeftButton);
        QCOMPARE(noCallback.showPassword(), std::optional<bool>(true));
    }

    void enterInAFieldRunsOnlyItsSubmitAction() {
        TextEditingController controller;
        int submitted = 0;
        TextFiledOptions options;
        options.showPassword = true;
        options.onSubmitted = [&] { ++submitted; };
        TextFiledComponent field(&controller, "password", TextFiledComponent::KeyboardType::text,
                                 {}, options);
        field.show();
        QTest::keyClicks(field.editor(), "secret");
        // Typing does not submit; Return in the text does, exactly once, although the field also
        // contains the eye button.
        QCOMPARE(submitted, 0);
        QTest::keyClick(field.editor(), Qt::Key_Return);
        QCOMPARE(submitted, 1);
        // Tab goes from the text to the eye, not the other way round.
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        field.editor()->setFocus();
        QTest::keyClick(field.editor(), Qt::Key_Tab);
        QTRY_VERIFY(field.trailingIcon()->hasFocus());
    }

    void validatorRunsOnlyWhenAsked() {
        TextEditingController controller;
        // The validator is stored with the field but runs just when validate() is called. Until
        // then the empty field shows no error.
        TextFiledComponent field(&controller, "Titel", TextFiledComponent::KeyboardType::text,
                                 [](const QString& value) {
                                     return InputValidation::validateEmptyFiled(value, "Titel");
                                 });
        field.show();
        QCOMPARE(field.errorText(), QString());
        QVERIFY(!field.validate());
        QCOMPARE(field.errorText(), QString("Bitte geben Sie Ihre ein Titel"));
        // The text is valid now, yet the old error stays until validate() runs again and clears
        // it.
        QTest::keyClicks(field.editor(), "x");
        QCOMPARE(controller.text(), QString("x"));
        QCOMPARE(field.errorText(), QString("Bitte geben Sie Ihre ein Titel"));
        QVERIFY(field.validate());
        QCOMPARE(field.errorText(), QString());
    }

    void sizesStylesAndValidation() {
        QCOMPARE(InputValidation::validateEmptyFiled("", "Titel"),
                 std::optional<QString>("Bitte geben Sie Ihre ein Titel"));
        // A single space counts as filled in: the value is not trimmed, so there is no error.
        QCOMPARE(InputValidation::validateEmptyFiled(" ", "Titel"), std::nullopt);
        QCOMPARE(ComponentSize::fieldSize(QSize(1280, 720)), 640.0);
        const TextStyle custom = FontStylesConstants::muliCustom(Qt::black);
        QCOMPARE(custom.pixelSize, 16);
        QCOMPARE(custom.weight, QFont::Bold);
        QCOMPARE(custom.family, QString("Roboto"));
        QCOMPARE(FontStylesConstants::muliHeadingOne().pixelSize, 25);
        QCOMPARE(FontStylesConstants::muliHeadingOne().color, AppColors::blue);
        // QFontInfo reports the font really used and not the one asked for, so this fails when
        // Roboto is not available and another font takes its place.
        QVERIFY(QFontInfo(custom.font()).family() == QString("Roboto"));
    }

private:
    // Collects the distinct colours of an image, so that a test can ask whether a colour was drawn
    // without knowing where. rgb() makes the values opaque, and the expected colours go through it
    // too, so transparency plays no part in the comparison.
    static QSet<QRgb> colours(const QImage& image) {
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixelColor(x, y).rgb());
        return seen;
    }

    std::unique_ptr<LocalizationScope> m_scope;
};

TAVREL_TEST_MAIN(TestComponents)
#include "test_components.moc"
