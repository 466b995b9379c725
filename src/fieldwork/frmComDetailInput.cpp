#include "fieldwork/frmComDetailInput.h"

#include "core/ModCommon.h"
#include "sheet/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <algorithm>

namespace RecordEditorInput {

namespace {

constexpr int KeyV = 86;
constexpr int ShiftCtrl = 2;

// Key and mouse watch of one text box.
class BoxFilter : public QObject {
public:
    BoxFilter(QLineEdit* box, bool* isPasting) : QObject(box), m_isPasting(isPasting) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_isPasting)
                *m_isPasting = key->key() == Qt::Key_V && key->modifiers() == Qt::ControlModifier;
            const QString text = key->text();
            if (!text.isEmpty() && ModCommon::FilterQuoteKey(text.at(0).unicode()) == 0) return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            if (m_isPasting) *m_isPasting = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool* m_isPasting;
};

} // namespace

QString WithoutQuotes(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char('\''));
    return out;
}

void GuardGrid(SpreadGrid* grid, const Hooks& hooks) {
    bool* pasting = hooks.isPasting;
    QObject::connect(
        grid, &SpreadGrid::KeyPress, grid, [](int& key) { key = ModCommon::FilterQuoteKey(key); },
        Qt::DirectConnection);
    QObject::connect(
        grid, &SpreadGrid::KeyDown, grid,
        [pasting, command = hooks.commandKey](int& code, int shift) {
            if (pasting) *pasting = code == KeyV && shift == ShiftCtrl;
            if (command && command(code)) code = 0;
        },
        Qt::DirectConnection);
    QObject::connect(grid, &SpreadGrid::RightClick, grid, [pasting](int, int) {
        if (pasting) *pasting = true;
    });
    QObject::connect(grid, &SpreadGrid::Change, grid, [grid, changed = hooks.changed](int col, int row) {
        const QString text = grid->text(col, row);
        if (text.contains(QLatin1Char('\''))) {
            // What is left is still the user's input: a number or date cell judges it as such.
            SpreadModel* model = grid->model();
            if (!model->setData(model->index(row - 1, col - 1), WithoutQuotes(text), Qt::EditRole))
                grid->setText(col, row, WithoutQuotes(text));
        }
        if (changed) changed();
    });
}

void GuardBox(QLineEdit* box, const Hooks& hooks) {
    box->installEventFilter(new BoxFilter(box, hooks.isPasting));
    QObject::connect(box, &QLineEdit::textEdited, box, [box, changed = hooks.changed](const QString& text) {
        if (text.contains(QLatin1Char('\''))) {
            // Keep the cursor where it was, less the apostrophes removed before it.
            const int cursor = box->cursorPosition();
            const int before = int(text.left(cursor).count(QLatin1Char('\'')));
            box->setText(WithoutQuotes(text));
            box->setCursorPosition(cursor - before);
        }
        if (changed) changed();
    });
}

namespace {
constexpr const char* TypingLimitProperty = "typingLimit";

int typingLimit(const QLineEdit* box) {
    return box->property(TypingLimitProperty).toInt();
}
} // namespace

void LimitTyping(QLineEdit* box, int limit) {
    box->setProperty(TypingLimitProperty, limit);
    ModCommon::SetMaxLength(box, limit);
    // What the box holds now is the most typing may reach: deleting from a long text lowers it again.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        box->setMaxLength(std::max(typingLimit(box), static_cast<int>(text.size())));
    });
}

void SetWholeText(QLineEdit* box, const QString& text) {
    // A box cuts what it is given to its limit; raise the limit first.
    if (text.size() > box->maxLength()) box->setMaxLength(static_cast<int>(text.size()));
    box->setText(text);
}

} // namespace RecordEditorInput
