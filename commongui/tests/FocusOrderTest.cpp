// Tab in a window's reading order, whatever the order its widgets were made in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "commongui/FocusOrder.h"
#include "platform/testing/GuiTesting.h"

namespace {

// A window whose Tab follows its reading order.
class Form : public QWidget {
 protected:
  bool focusNextPrevChild(bool next) override {
    return CommonGui::MoveFocusAlongTabStops(*this, next) || QWidget::focusNextPrevChild(next);
  }
};

QLineEdit* Field(const char* name, QWidget* parent = nullptr) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  return field;
}

std::vector<std::string> Names(const std::vector<QWidget*>& widgets) {
  std::vector<std::string> names;
  for (const QWidget* w : widgets) names.push_back(w->objectName().toStdString());
  return names;
}

// A window laid out as an editor: a description on top; a grid of fields,
// their check boxes made after them; a form layout; a group of fields placed
// by hand, the lower ones made first; a tab widget; a scroll area holding a
// column of fields; the buttons at the foot made before everything else. A
// hidden and a disabled field are stops that Tab passes by.
struct Editor {
  Form window;
  Editor() {
    auto* column = new QVBoxLayout(&window);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("Save && Exit");
    ok->setObjectName("ok");
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cancel");
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addWidget(Field("description"));

    auto* grid = new QGridLayout;
    grid->addWidget(Field("file 1"), 0, 1);
    grid->addWidget(Field("file 2"), 1, 1);
    auto* use = new QCheckBox("Use");
    use->setObjectName("use 2");
    grid->addWidget(use, 1, 0);
    grid->addWidget(new QLabel("File 1:"), 0, 0);
    column->addLayout(grid);

    auto* formLayout = new QFormLayout;
    auto* method = new QComboBox;
    method->setObjectName("method");
    method->setEditable(true);  // its line edit is part of it
    formLayout->addRow("Method:", method);
    formLayout->addRow("Hidden:", Field("hidden"));
    formLayout->addRow("Disabled:", Field("disabled"));
    column->addLayout(formLayout);

    auto* placed = new QGroupBox("Placed by hand");
    placed->setMinimumHeight(80);
    Field("lower right", placed)->setGeometry(120, 50, 100, 20);
    Field("lower left", placed)->setGeometry(10, 50, 100, 20);
    Field("upper", placed)->setGeometry(10, 20, 100, 20);
    column->addWidget(placed);

    auto* tabs = new QTabWidget;
    for (const char* page : {"page 1", "page 2"}) {
      auto* holder = new QWidget;
      (new QVBoxLayout(holder))->addWidget(Field(page));
      tabs->addTab(holder, page);
    }
    tabs->tabBar()->setObjectName("tabs");
    column->addWidget(tabs);

    auto* scroll = new QScrollArea;
    scroll->setObjectName("scroll");
    scroll->setWidgetResizable(true);
    auto* inside = new QWidget;
    auto* rows = new QVBoxLayout(inside);
    for (const char* name : {"row 1", "row 2", "row 3", "row 4", "row 5", "row 6", "row 7", "row 8"})
      rows->addWidget(Field(name));
    scroll->setWidget(inside);
    scroll->setFixedHeight(70);
    column->addWidget(scroll);
    column->addLayout(buttons);

    window.findChild<QWidget*>("hidden")->setVisible(false);
    window.findChild<QWidget*>("disabled")->setEnabled(false);
  }
};

TEST(FocusOrder, TabStopsFollowTheLayoutNotTheOrderOfMaking) {
  ASSERT_TRUE(platform::guitest::UseTestEnvironment());
  Editor editor;
  EXPECT_EQ(Names(CommonGui::TabStops(editor.window)),
            (std::vector<std::string>{"description", "file 1", "use 2", "file 2", "method", "hidden", "disabled",
                                      "upper", "lower left", "lower right", "tabs", "page 1", "page 2", "scroll",
                                      "row 1", "row 2", "row 3", "row 4", "row 5", "row 6", "row 7", "row 8", "ok",
                                      "cancel"}));
}

// Tab and Shift+Tab walk the stops that can take the focus, round from the
// last to the first; a field in the scroll area is scrolled into view.
TEST(FocusOrder, TabAndShiftTabWalkTheReadingOrder) {
  ASSERT_TRUE(platform::guitest::UseTestEnvironment());
  Editor editor;
  editor.window.show();
  QApplication::setActiveWindow(&editor.window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.window));
  ASSERT_TRUE(CommonGui::FocusFirstTabStop(editor.window));
  const std::vector<std::string> order{"description", "file 1", "use 2", "file 2", "method", "upper",
                                       "lower left", "lower right", "tabs", "page 1", "scroll", "row 1",
                                       "row 2", "row 3", "row 4", "row 5", "row 6", "row 7", "row 8",
                                       "ok", "cancel", "description"};
  const auto focusName = [] {
    QWidget* focus = QApplication::focusWidget();
    // The combo box's line edit stands for the combo box.
    while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
    return focus ? focus->objectName().toStdString() : std::string("nothing");
  };
  std::vector<std::string> forward{focusName()};
  auto* scroll = editor.window.findChild<QScrollArea*>("scroll");
  for (size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward.push_back(focusName());
    if (forward.back() == "row 8") {
      QWidget* row = QApplication::focusWidget();
      const QRect shown(scroll->viewport()->mapTo(&editor.window, QPoint()), scroll->viewport()->size());
      EXPECT_TRUE(shown.contains(QRect(row->mapTo(&editor.window, QPoint()), row->size())))
          << "row 8 not scrolled into view";
    }
  }
  EXPECT_EQ(forward, order);
  std::vector<std::string> backward{focusName()};
  for (size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    backward.push_back(focusName());
  }
  EXPECT_EQ(backward, std::vector<std::string>(order.rbegin(), order.rend()));
}

}  // namespace
