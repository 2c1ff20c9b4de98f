#include "ui/qt/form1_window.h"

#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "platform/label_widget.h"
#include "platform/picture_area.h"
#include "platform/qt_text.h"
#include "platform/text_box_widget.h"
#include "ui/explanation.h"
#include "ui/qt/fonts.h"
#include "ui/qt/icon.h"
#include "ui/qt/layout_pixels.h"

namespace ui {

namespace {

using platform::toQString;

constexpr QRgb kPictureBackColor = 0xFFFFFF;
// 0x00620001 in the 0x00BBGGRR form: red 1, green 0, blue 98.
constexpr QRgb kPictureForeColor = qRgb(1, 0, 98);

// Gives a widget its layout name and place.
template <typename Widget>
Widget* place(Widget* widget, const ControlLayout& layout) {
  widget->setObjectName(toQString(layout.name));
  widget->setGeometry(geometryPixels(layout));
  return widget;
}

QStringList explanationTexts() {
  QStringList texts;
  for (const std::string& line : explanationLines()) texts.append(toQString(line));
  return texts;
}

// The widgets are made in tab-index order, the order a screen reader lists them in.
std::array<ControlLayout, kForm1Controls.size()> inTabIndexOrder() {
  std::array<ControlLayout, kForm1Controls.size()> controls = kForm1Controls;
  std::ranges::stable_sort(controls, {}, &ControlLayout::tabIndex);
  return controls;
}

}  // namespace

Form1Window::Form1Window(FormRuntime runtime, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(toQString(kForm1Caption));
  setWindowIcon(programIcon());
  setFixedSize(clientSizePixels());
  for (const ControlLayout& layout : inTabIndexOrder()) createControl(layout);
  setFocusOrder();
  if (text1_ == nullptr || label1_ == nullptr || picture1_ == nullptr) {
    throw std::logic_error("the layout lacks a control the handlers write to");
  }
  form_ = std::make_unique<Form1>(std::move(runtime), Form1Controls{*text1_, *label1_, *picture1_});
}

Form1Window::~Form1Window() = default;

void Form1Window::createControl(const ControlLayout& layout) {
  switch (layout.kind) {
    case ControlKind::kPushButton: {
      auto* button = place(new QPushButton(this), layout);
      button->setText(toQString(layout.caption));
      button->setAccessibleName(button->text());
      // Enter presses the button that has the focus, as the space bar does.
      button->setAutoDefault(true);
      const std::string_view name = layout.name;  // the table's, which lives as long as the program
      connect(button, &QPushButton::clicked, this, [this, name] { form_->click(name); });
      break;
    }
    case ControlKind::kTextBox:
      text1_ = place(new platform::TextBoxWidget(this), layout);
      text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      text1_->setWordWrapMode(QTextOption::WordWrap);
      text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      text1_->setTabChangesFocus(true);
      text1_->setAccessibleName(QStringLiteral("trajectory"));
      break;
    case ControlKind::kLabel:
      label1_ = place(new platform::LabelWidget(this), layout);
      label1_->setText(toQString(layout.caption));
      label1_->setFont(japaneseGothicFont());
      label1_->setWordWrap(true);
      label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label1_->lower();  // drawn on the window's own surface, beneath the other controls
      break;
    case ControlKind::kPictureArea: {
      picture1_ = place(new platform::PictureArea(this), layout);
      picture1_->setBackColor(QColor::fromRgb(kPictureBackColor));
      picture1_->setForeColor(QColor::fromRgb(kPictureForeColor));
      picture1_->setFocusPolicy(Qt::StrongFocus);
      picture1_->setAccessibleName(QStringLiteral("explanation"));
      // The face is kept at its size and line height; only its width is narrowed, just enough
      // for the widest line of the explanation to fit inside the area. A fallback face whose
      // lines are too tall for the area is made smaller first.
      QFont font = japaneseGothicFont();
      const QStringList texts = explanationTexts();
      const QRect inside = picture1_->contentsRect();
      font.setPointSizeF(pointSizeToFit(font, int(texts.size()), inside.height()));
      font.setStretch(stretchToFit(font, texts, inside.width()));
      picture1_->setFont(font);
      break;
    }
    case ControlKind::kLine:        // painted on the window's own surface (paintEvent)
    case ControlKind::kMultimedia:  // not shown: the runtime's control plays the cues
      break;
  }
}

void Form1Window::setFocusOrder() {
  constexpr auto order = focusOrder();
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(&control(order[i - 1]), &control(order[i]));
  }
  control(order.front()).setFocus();
}

QWidget& Form1Window::control(std::string_view name) {
  auto* widget = findChild<QWidget*>(toQString(name), Qt::FindDirectChildrenOnly);
  if (widget == nullptr) throw std::out_of_range("Form1 shows no control " + std::string(name));
  return *widget;
}

QPushButton& Form1Window::button(std::string_view name) {
  auto* button = qobject_cast<QPushButton*>(&control(name));
  if (button == nullptr) throw std::out_of_range(std::string(name) + " is no button");
  return *button;
}

void Form1Window::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Activation comes once per run, when the window is first shown. Not every platform sends an
  // activation event (the offscreen one may not), so it is queued from the first show instead.
  if (shown_) return;
  shown_ = true;
  control(focusOrder().front()).setFocus();
  QMetaObject::invokeMethod(this, [this] { form_->activate(); }, Qt::QueuedConnection);
}

void Form1Window::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
  for (const ControlLayout& line : kForm1Controls) {
    if (line.kind != ControlKind::kLine) continue;
    const QRect place = geometryPixels(line);
    painter.drawLine(place.left(), place.top(), place.left() + place.width(), place.top());
  }
}

}  // namespace ui
