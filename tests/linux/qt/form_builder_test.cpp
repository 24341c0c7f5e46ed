/*
 * Checks that BuildForm turns a FormDescription into Qt widgets sized and placed for a given
 * screen density. The parameterized test walks every described widget of each form and ppi case,
 * comparing its parent and its geometry with the described values passed through ScaleToScreen. A
 * second test builds the about dialog at 120 ppi and checks a caption with a line break, the
 * scaled fonts and the window title.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "dialogs/dialog_descriptions.h"
#include "form_builder.h"
#include "form_metrics.h"
#include "settings/form_description.h"
#include "unit/window_test_cases.h"

namespace kelvado::qt {
namespace {

class FormLayoutTest : public ::testing::TestWithParam<test::FormLayoutCase> {};

// Every widget lies in its described parent at its described place, scaled corner by corner;
// widgets without a size sit at their place with a size of their own.
TEST_P(FormLayoutTest, WidgetsSitAtTheirScaledPlaces) {
  const FormDescription& form = GetParam().describe();
  const int ppi = GetParam().ppi;
  QWidget window;
  BuildForm(form, window, ppi);

  EXPECT_EQ(window.size(),
            QSize(ScaleToScreen(form.clientWidth, ppi), ScaleToScreen(form.clientHeight, ppi)));
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the window must not be resizable";
  for (const WidgetDescription& described : form.widgets) {
    SCOPED_TRACE(described.name);
    const auto* widget = window.findChild<QWidget*>(QString::fromStdString(described.name));
    ASSERT_NE(widget, nullptr);
    // An empty parent means the form itself, which is matched by its object name.
    const std::string parent = described.parent.empty() ? form.name : described.parent;
    EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), parent);
    const QPoint topLeft(ScaleToScreen(described.left, ppi), ScaleToScreen(described.top, ppi));
    // A described width of 0 leaves the size to the widget, so only its position and a nonzero
    // width are checked.
    if (described.width == 0) {
      EXPECT_EQ(widget->pos(), topLeft);
      EXPECT_GT(widget->width(), 0);
      continue;
    }
    // Both corners are scaled rather than the width, and QRect's inclusive bottom-right takes one
    // pixel off. A span described from 10 to 30 thus ends one pixel before scaled(30), so a
    // neighbour starting at 30 does not overlap it.
    const QPoint bottomRight(ScaleToScreen(described.left + described.width, ppi),
                             ScaleToScreen(described.top + described.height, ppi));
    EXPECT_EQ(widget->geometry(), QRect(topLeft, bottomRight - QPoint(1, 1)));
  }
}

INSTANTIATE_TEST_SUITE_P(FormsAndScreens, FormLayoutTest,
                         ::testing::ValuesIn(test::FormLayoutCases()), [](const auto& instance) {
                           // Each instance is named by FormLayoutCaseName, so a failure names its
                           // form and density.
                           return test::FormLayoutCaseName(instance.param);
                         });

TEST(FormBuilderTest, CaptionsTakeTheirLineBreaksAndFontsScale) {
  QWidget window;
  // 120 ppi is 1.25 times 96 ppi, the factor behind both font sizes checked below.
  BuildForm(AboutDialog(), window, 120);
  const auto* heading = window.findChild<QLabel*>(QStringLiteral("RxLabel1"));
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->text(), QStringLiteral("Кельвадо\nрадиолюбителя - v2.02"));
  EXPECT_EQ(heading->font().pixelSize(), 20);  // 16 pixels at 96 ppi
  EXPECT_TRUE(heading->font().bold());
  EXPECT_EQ(window.font().pixelSize(), 14);  // 11 pixels at 96 ppi, rounded
  EXPECT_EQ(window.windowTitle(), QStringLiteral("О программе ..."));
}

}  // namespace
}  // namespace kelvado::qt
