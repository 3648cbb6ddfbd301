/*
 * Checks that a selectable text field hands itself to its action on the mouse press, once, and
 * that dragging on and letting go neither repeats the call nor leaves text selected.
 */
#include "app/ui/MyTextField.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quavera::test {

TEST(TextField, SendsItsActionWhenTheMouseGoesDownAndNotAgainOnRelease) {
    MyTextField field;
    field.setText(QStringLiteral("01:23"));
    field.setTextInteractionFlags(Qt::TextSelectableByMouse);
    field.resize(80, 20);
    field.show();
    std::vector<MyTextField*> senders;
    field.setAction([&senders](MyTextField* sender) { senders.push_back(sender); });
    QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(senders, std::vector<MyTextField*>{&field});
    // Moves from x 5 to x 70 before the release, a path that could select text.
    QTest::mouseMove(&field, QPoint(70, 10));
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(70, 10));
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_FALSE(field.hasSelectedText());
}

} // namespace quavera::test
