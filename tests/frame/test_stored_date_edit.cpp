#include "TestSeams.h"
#include "WheelTurn.h"
#include "frame/StoredDateEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A wheel turned to scroll the window passes over the picker: without the keyboard focus the
// picker keeps what it shows, a kept stored text above all.
TEST(StoredDateEditWheel, OnlyThePickerWithTheFocusTakesTheWheel) {
    TestSeams::Installed seams;
    seams.clock->current = QDateTime(QDate(2009, 6, 10), QTime(9, 0));
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* picker = new StoredDateEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(picker);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    // The wheel gives it no focus either.
    EXPECT_NE(picker->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
    QSignalSpy changed(picker, &StoredDateEdit::userChanged);

    picker->showStored(QVariant(qs("待定")));
    for (const int notches : {1, -1, 3}) {
        TurnWheel(picker, notches);
        EXPECT_TRUE(picker->showsStoredText()) << notches;
        EXPECT_EQ(picker->storedValue(), qs("待定")) << notches;
    }
    picker->showStored(QVariant(qs("2008-01-05")));
    TurnWheel(picker, 1);
    EXPECT_EQ(picker->storedValue(), qs("2008-01-05"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(other->hasFocus());

    // With the focus the wheel steps as before; out of a kept text it starts from today.
    picker->showStored(QVariant(qs("待定")));
    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    TurnWheel(picker, 1);
    EXPECT_FALSE(picker->showsStoredText());
    EXPECT_EQ(picker->storedValue(), qs("2009-06-10"));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
