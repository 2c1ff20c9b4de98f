// The real window under the offscreen platform: its layout, caption, icon, focus, fonts and the
// explanation it prints when first shown.
#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "form_fixture.h"
#include "platform/label_widget.h"
#include "platform/picture_area.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_text.h"
#include "platform/text_box_widget.h"
#include "ui/explanation.h"

namespace {

// The explanation's lines as the core prints them; form1_test checks their text.
QStringList expectedExplanation() {
  // The lines come from the core as they would be printed, converted to QString for comparison
  // with the widget.
  QStringList lines;
  for (const std::string& line : ui::explanationLines()) lines.append(platform::toQString(line));
  return lines;
}

bool isTextBlue(QRgb pixel) {
  // Blue must exceed both red and green by more than 40, so white and grey pixels, with equal
  // channels, never count.
  return qBlue(pixel) - qRed(pixel) > 40 && qBlue(pixel) - qGreen(pixel) > 40;
}

QString accessibleText(QWidget* widget, QAccessible::Text kind) {
  // Gives an empty string when the widget has no accessible interface.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face != nullptr ? face->text(kind) : QString();
}

}  // namespace

class Form1ViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  // QtTest calls init before each test function and cleanup after it, so every slot works on a
  // freshly shown window.
  void cleanup() { shown_.reset(); }

  void explanationIsPrintedWhenFirstShown();
  void explanationSurvivesRepainting();
  void fontsAreTheJapaneseGothicAt12Points();
  void label1HoldsTheLargestStartOnOneLine();
  void controlsFollowTheLayout_data();
  void controlsFollowTheLayout();
  void line1IsARuleBetweenTheTopButtons();
  void windowHasItsCaptionSizeAndIcon();
  void focusStartsOnCommand1AndFollowsTheTabOrder();
  void controlsHaveAccessibleNames();

 private:
  ui::Form1Window& form() { return *shown_->form; }
  std::unique_ptr<ShownForm> shown_;
};

void Form1ViewTest::init() {
  // The window is shown with the real Qt dialogs, and init fails the slot if it cannot be shown.
  shown_ = std::make_unique<ShownForm>(std::make_unique<platform::QtDialogs>());
  QVERIFY(shown_->shown);
}

void Form1ViewTest::explanationIsPrintedWhenFirstShown() {
  // The lines are captured when the window is first shown, with nothing clicked.
  QCOMPARE(form().picture1().printedLines(), expectedExplanation());
}

void Form1ViewTest::explanationSurvivesRepainting() {
  platform::PictureArea& picture = form().picture1();
  // Grabs before and after a forced repaint must be identical, so the printed lines are kept and
  // drawn again rather than lost.
  const QImage first = picture.grab().toImage();
  picture.update();
  picture.repaint();
  const QImage second = picture.grab().toImage();
  QCOMPARE(second, first);
  int textPixels = 0;
  const QRect contents = picture.contentsRect();
  for (int y = contents.top(); y <= contents.bottom(); ++y) {
    for (int x = contents.left(); x <= contents.right(); ++x) {
      if (isTextBlue(second.pixel(x, y))) ++textPixels;
    }
  }
  // More than 1000 bluish pixels inside the contents show that text is really drawn, not just a
  // blank area.
  QVERIFY2(textPixels > 1000, "the explanation is not drawn in its dark blue");
  // The first printed line is blank, so the top-left contents pixel stays white.
  QCOMPARE(second.pixel(contents.topLeft()), qRgb(255, 255, 255));  // the blank first line
}

void Form1ViewTest::fontsAreTheJapaneseGothicAt12Points() {
  const QStringList gothicFaces = {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"),
                                   QStringLiteral("IPAexGothic"),
                                   QStringLiteral("Noto Sans CJK JP")};
  for (QWidget* widget : std::initializer_list<QWidget*>{&form().picture1(), &form().label1()}) {
    // QFontInfo reports the font actually resolved, not the one requested, so a missing face would
    // fail here.
    const QFontInfo info(widget->font());
    QVERIFY2(gothicFaces.contains(info.family()), qPrintable(info.family()));
    QCOMPARE(info.pointSize(), 12);
    QCOMPARE(info.weight(), static_cast<int>(QFont::Normal));
    QVERIFY(!info.italic() && !info.underline() && !info.strikeOut());
  }
  // Narrowing keeps the line height of the face at 12 pt.
  QFont unstretched = form().picture1().font();
  // The same font at normal width must give the same line spacing as the narrowed font on
  // Picture1.
  unstretched.setStretch(100);
  QCOMPARE(QFontMetrics(form().picture1().font()).lineSpacing(),
           QFontMetrics(unstretched).lineSpacing());
  // Label1 is not narrowed: its face at its own width.
  const int labelStretch = form().label1().font().stretch();
  // Either value means Label1's font sets no narrowing.
  QVERIFY2(labelStretch == QFont::AnyStretch || labelStretch == QFont::Unstretched,
           qPrintable(QString::number(labelStretch)));
}

void Form1ViewTest::label1HoldsTheLargestStartOnOneLine() {
  const QLabel& label = form().label1();
  const QFontMetrics metrics(label.font());
  // 10000000 is the largest start the prompt accepts, so its caption must fit the label's contents
  // in width and height.
  QVERIFY(metrics.horizontalAdvance(QStringLiteral("     \uFF4E\uFF1D 10000000")) <=
          label.contentsRect().width());
  QVERIFY(metrics.height() <= label.contentsRect().height());
}

void Form1ViewTest::controlsFollowTheLayout_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("className");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");
  // Pixels at 15 twips each.
  QTest::newRow("Picture1") << "Picture1"
                            << "platform::PictureArea" << QRect(8, 32, 681, 201) << QString();
  // Command3 spans x 640 to 696, ending at the window's last column, since the window is 698
  // pixels wide.
  QTest::newRow("Command3") << "Command3"
                            << "QPushButton" << QRect(640, 0, 57, 25) << "Init";
  QTest::newRow("Command2") << "Command2"
                            << "QPushButton" << QRect(0, 0, 57, 25) << "Exit";
  QTest::newRow("Text1") << "Text1"
                         << "platform::TextBoxWidget" << QRect(8, 240, 681, 193) << QString();
  QTest::newRow("Command1") << "Command1"
                            << "QPushButton" << QRect(312, 448, 81, 41) << "Experiment";
  QTest::newRow("Label1") << "Label1"
                          << "platform::LabelWidget" << QRect(8, 448, 193, 17) << QString();
}

void Form1ViewTest::controlsFollowTheLayout() {
  QFETCH(QString, name);
  QFETCH(QString, className);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);
  // Only direct children of the window count. inherits checks the class by name, so the widget's
  // own subclasses pass too.
  auto* control = form().findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  QVERIFY(control != nullptr);
  QVERIFY2(control->inherits(qPrintable(className)), control->metaObject()->className());
  QCOMPARE(control->geometry(), geometry);
  QVERIFY(control->isVisible());
  // The caption is checked in the way each widget type holds it. The text box must also start
  // empty, show no scroll bars and wrap at the widget's width.
  if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
  if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
  if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
    QCOMPARE(box->toPlainText(), caption);
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  }
}

void Form1ViewTest::line1IsARuleBetweenTheTopButtons() {
  // Render only the window's own surface: the buttons would hide the line where they lie on it.
  QImage surface(form().size(), QImage::Format_RGB32);
  // The flags contain only DrawWindowBackground, without DrawChildren, so no child widget is
  // painted into the image.
  form().render(&surface, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  // This pixel lies above the rule and away from any drawing, so it gives the window's background
  // colour.
  const QRgb background = surface.pixel(300, 10);
  for (const int x : {0, 57, 300, 639, 696}) {
    // Row 24 differs while rows 23 and 25 keep the background, so the rule is one pixel thick and
    // spans x 0 through 696.
    QVERIFY2(surface.pixel(x, 24) != background, qPrintable(QString::number(x)));
    QCOMPARE(surface.pixel(x, 23), background);
    QCOMPARE(surface.pixel(x, 25), background);
  }
  QCOMPARE(surface.pixel(697, 24), background);
  // With the buttons, the rule shows only between them.
  const QImage window = form().grab().toImage();
  // x 300 lies between Command2, which ends at 57, and Command3, which starts at 640.
  QVERIFY(window.pixel(300, 24) != window.pixel(300, 10));
}

void Form1ViewTest::windowHasItsCaptionSizeAndIcon() {
  QCOMPARE(form().windowTitle(), QStringLiteral(" Problem of \"3x+1\"\uFF08Collatz problem\uFF09"));
  QCOMPARE(form().size(), QSize(698, 504));
  // Equal minimum and maximum sizes keep the window at its fixed size.
  QCOMPARE(form().minimumSize(), form().maximumSize());
  QCOMPARE(form().objectName(), QStringLiteral("Form1"));

  const QImage icon =
      form().windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(icon.size(), QSize(32, 32));
  int black = 0;
  int white = 0;
  for (int x = 0; x < 32; ++x) {
    // The top and bottom rows must be pure red. In the band of rows 8 to 23, 512 pixels, at least
    // 201 must be white and at least 31 dark.
    QCOMPARE(icon.pixel(x, 0), qRgb(255, 0, 0));
    QCOMPARE(icon.pixel(x, 31), qRgb(255, 0, 0));
    for (int y = 8; y < 24; ++y) {
      const QRgb pixel = icon.pixel(x, y);
      if (pixel == qRgb(255, 255, 255)) ++white;
      if (qRed(pixel) < 64 && qGreen(pixel) < 64 && qBlue(pixel) < 64) ++black;
    }
  }
  QVERIFY2(white > 200, "no white band");
  QVERIFY2(black > 30, "no black text");
}

void Form1ViewTest::focusStartsOnCommand1AndFollowsTheTabOrder() {
  QCOMPARE(QApplication::focusWidget(), &form().button("Command1"));
  const QList<QWidget*> order = {&form().text1(), &form().button("Command2"),
                                 &form().button("Command3"), &form().picture1(),
                                 &form().button("Command1")};
  for (QWidget* next : order) {
    // Each Tab is sent to whichever widget has focus at that moment. The walk passes Text1,
    // Command2, Command3 and Picture1, then wraps back to Command1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
  // Label1 takes no focus, so Tab skips it.
  QCOMPARE(form().label1().focusPolicy(), Qt::NoFocus);
}

void Form1ViewTest::controlsHaveAccessibleNames() {
  QCOMPARE(accessibleText(&form().button("Command1"), QAccessible::Name),
           QStringLiteral("Experiment"));
  QCOMPARE(accessibleText(&form().button("Command2"), QAccessible::Name), QStringLiteral("Exit"));
  QCOMPARE(accessibleText(&form().button("Command3"), QAccessible::Name), QStringLiteral("Init"));
  QCOMPARE(accessibleText(&form().text1(), QAccessible::Name), QStringLiteral("trajectory"));
  QCOMPARE(accessibleText(&form().picture1(), QAccessible::Name), QStringLiteral("explanation"));
  // The picture's description is the whole explanation, one printed line per line.
  QCOMPARE(accessibleText(&form().picture1(), QAccessible::Description),
           expectedExplanation().join(QLatin1Char('\n')));
  // The label's accessible name follows its caption after it is set.
  platform::setCaption(form().label1(), "     \uFF4E\uFF1D 27");
  QCOMPARE(accessibleText(&form().label1(), QAccessible::Name),
           QStringLiteral("     \uFF4E\uFF1D 27"));
}

// Creates the QApplication and runs every private slot in turn, with init and cleanup around each
// one.
QTEST_MAIN(Form1ViewTest)
#include "form1_view_test.moc"
