#pragma once

#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string_view>

#include "ui/form1.h"
#include "ui/form1_layout.h"

class QPaintEvent;
class QShowEvent;

namespace platform {
class LabelWidget;
class PictureArea;
class TextBoxWidget;
}  // namespace platform

namespace ui {

// The window Form1 in Qt: its widgets are made from the layout table and named as it names them,
// and its events go to the toolkit-free Form1, which it owns.
class Form1Window : public QWidget {
  Q_OBJECT

 public:
  explicit Form1Window(FormRuntime runtime, QWidget* parent = nullptr);
  ~Form1Window() override;

  Form1& form() { return *form_; }
  QPushButton& button(std::string_view name);
  platform::TextBoxWidget& text1() { return *text1_; }
  platform::LabelWidget& label1() { return *label1_; }
  platform::PictureArea& picture1() { return *picture1_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void createControl(const ControlLayout& layout);
  void setFocusOrder();
  QWidget& control(std::string_view name);

  platform::TextBoxWidget* text1_ = nullptr;
  platform::LabelWidget* label1_ = nullptr;
  platform::PictureArea* picture1_ = nullptr;
  std::unique_ptr<Form1> form_;
  bool shown_ = false;
};

}  // namespace ui
