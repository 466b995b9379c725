#include "sheet/SpreadGrid.h"

#include "core/ModCommon.h"
#include "core/Seams.h"
#include "sheet/Paginator.h"
#include "sheet/SheetTransfer.h"
#include "sheet/TextWidths.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <set>

namespace {

// Windows key codes, which the windows' key handlers compare against.
int windowsKeyCode(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_End:
        return 35;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        return 0;
    }
}

int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

int mouseButtonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// A field of tab-separated text, appended to a text or as UTF-8 to bytes: quoted, its quotes doubled,
// when it holds a tab, a line break or a quote, as spreadsheet programs read it.
template <class Out> void appendTabField(Out& out, const QString& field) {
    const auto encoded = [](const QString& text) {
        if constexpr (std::is_same_v<Out, QByteArray>)
            return text.toUtf8();
        else
            return text;
    };
    if (!field.contains(QLatin1Char('\t')) && !field.contains(QLatin1Char('\n')) &&
        !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r'))) {
        out += encoded(field);
        return;
    }
    QString q = field;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    out += encoded(QLatin1Char('"') + q + QLatin1Char('"'));
}

const QColor headerFill(236, 233, 216);
const QColor headerLine(160, 160, 160);

} // namespace

// ---------------------------------------------------------------- header with tiers and spans

// Column header with one or more tiers, or row header with one or two columns; merged header
// cells are painted whole by every section they cover.
class SpreadHeader : public QHeaderView {
public:
    SpreadHeader(Qt::Orientation o, SpreadGrid* grid, QWidget* parent)
        : QHeaderView(o, parent), m_grid(grid), m_model(grid->model()) {
        setMinimumSectionSize(0);
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        if (orientation() == Qt::Horizontal)
            s.setHeight(thickness());
        else
            s.setWidth(thickness());
        return s;
    }

    int thickness() const {
        int t = 0;
        if (orientation() == Qt::Horizontal)
            for (int i = 0; i < m_model->colHeaderRows(); ++i)
                t += SpreadGrid::pointsToPixels(m_model->colHeaderRowHeight(i));
        else
            for (int i = 0; i < m_model->rowHeaderCols(); ++i)
                t += m_grid->rowHeaderPixels(i);
        return t;
    }

protected:
    bool viewportEvent(QEvent* e) override {
        m_grid->applyLayout();
        return QHeaderView::viewportEvent(e);
    }

    void paintSection(QPainter* p, const QRect& rect, int logical) const override {
        const bool horizontal = orientation() == Qt::Horizontal;
        const int tiers = horizontal ? m_model->colHeaderRows() : m_model->rowHeaderCols();
        std::vector<int> start(size_t(tiers) + 1, 0);
        for (int t = 0; t < tiers; ++t)
            start[size_t(t) + 1] =
                start[size_t(t)] + (horizontal ? SpreadGrid::pointsToPixels(m_model->colHeaderRowHeight(t))
                                               : m_grid->rowHeaderPixels(t));
        const int pos = logical + 1;
        for (int t = 0; t < tiers; ++t) {
            const CellSpan* s =
                horizontal ? m_model->colHeaderSpanAt(t, pos) : m_model->rowHeaderSpanAt(t, pos);
            int first = pos, last = pos, t0 = t, t1 = t;
            if (s) {
                const int spanTier = horizontal ? s->row : s->col;
                if (spanTier != t) continue; // painted with the span's first tier
                first = horizontal ? s->col : s->row;
                last = first + (horizontal ? s->colCount : s->rowCount) - 1;
                t1 = t + (horizontal ? s->rowCount : s->colCount) - 1;
            }
            int lo = rect.left(), hi = rect.right() + 1;
            if (!horizontal) lo = rect.top(), hi = rect.bottom() + 1;
            if (s) {
                lo = INT_MAX, hi = INT_MIN;
                for (int i = first; i <= last; ++i) {
                    if (isSectionHidden(i - 1)) continue;
                    const int vp = sectionViewportPosition(i - 1);
                    lo = std::min(lo, vp);
                    hi = std::max(hi, vp + sectionSize(i - 1));
                }
                if (lo >= hi) continue;
            }
            QRect cell =
                horizontal ? QRect(lo, start[size_t(t0)], hi - lo, start[size_t(t1) + 1] - start[size_t(t0)])
                           : QRect(start[size_t(t0)], lo, start[size_t(t1) + 1] - start[size_t(t0)], hi - lo);
            const QString text =
                horizontal ? m_model->shownColHeader(t0, first) : m_model->shownRowHeader(t0, first);
            p->save();
            const QColor own = horizontal ? m_model->colHeaderBackColor(first) : QColor();
            p->fillRect(cell, own.isValid() ? own : headerFill);
            p->setPen(headerLine);
            p->drawLine(cell.topRight(), cell.bottomRight());
            p->drawLine(cell.bottomLeft(), cell.bottomRight());
            p->setPen(palette().color(QPalette::ButtonText));
            QFont font = m_model->baseFont();
            if (!horizontal && m_model->rowHeaderBold(t0)) font.setBold(true);
            p->setFont(font);
            p->drawText(cell.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, text);
            p->restore();
        }
    }

private:
    SpreadGrid* m_grid;
    SpreadModel* m_model;
};

// ---------------------------------------------------------------- the inner view

class SpreadView : public QTableView {
public:
    explicit SpreadView(SpreadGrid* grid) : QTableView(grid), m_grid(grid) {}

    void refreshGeometry() { updateGeometries(); }

    // In the row modes the one highlighted row is the active cell's: a Ctrl+click or Ctrl+Space on it
    // keeps it highlighted instead of taking the highlight off the row the commands act on.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* e = nullptr) const override {
        QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, e);
        if (m_grid->rowsHighlighted() && index.isValid() &&
            (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
            command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        return command;
    }
    bool forwarding = false;           // a key the view already reported travels on to a new editor
    QPointer<QWidget> editor;          // the cell editor last opened
    QPersistentModelIndex editorIndex; // its cell

    // Takes what the open editor holds as the user's edit and closes it.
    void commitOpenEditor() {
        if (state() != QAbstractItemView::EditingState || !editor) return;
        QWidget* open = editor;
        commitData(open);
        closeEditor(open, QAbstractItemDelegate::NoHint);
    }

    // Reports the key as KeyDown and KeyPress; false when a handler cancelled it. `replacement`
    // receives the character when a handler changed it.
    bool reportKey(QKeyEvent* e, QString* replacement) {
        int code = windowsKeyCode(e->key());
        if (code != 0) {
            emit m_grid->KeyDown(code, shiftState(e->modifiers()));
            if (code == 0) return false;
        }
        const QString text = e->text();
        if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return true;
        const int typed = text.at(0).unicode();
        if (typed < 32 && typed != 8 && typed != 13 && typed != 27) return true;
        int key = typed;
        emit m_grid->KeyPress(key);
        if (key == 0) return false;
        if (key != typed) *replacement = QString(QChar(char16_t(key)));
        return true;
    }

protected:
    // A list's Home and End go to its first and last row, where a sheet's go to the row's ends.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (m_grid->rowsHighlighted() && (action == MoveHome || action == MoveEnd))
            modifiers |= Qt::ControlModifier;
        return QTableView::moveCursor(action, modifiers);
    }

    // Whatever the view is about to do, it does it with the layout the setters asked for.
    bool event(QEvent* e) override {
        m_grid->applyLayout();
        return QTableView::event(e);
    }
    bool viewportEvent(QEvent* e) override {
        m_grid->applyLayout();
        return QTableView::viewportEvent(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Copy)) {
            m_grid->clipboardCopy();
            return;
        }
        QString replacement;
        if (!reportKey(e, &replacement)) return;
        if (e->matches(QKeySequence::Paste)) {
            m_grid->clipboardPaste();
            return;
        }
        forwarding = true;
        if (!replacement.isNull()) {
            QKeyEvent changed(e->type(), 0, e->modifiers(), replacement);
            QTableView::keyPressEvent(&changed);
        } else {
            QTableView::keyPressEvent(e);
        }
        forwarding = false;
    }

    void mousePressEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        emit m_grid->MouseDown(mouseButtonCode(e->button()), shiftState(e->modifiers()), pos.x(), pos.y());
        QTableView::mousePressEvent(e);
        if (e->button() == Qt::RightButton) {
            const QModelIndex i = indexAt(pos);
            emit m_grid->RightClick(i.isValid() ? i.column() + 1 : 0, i.isValid() ? i.row() + 1 : 0);
        }
    }

    void focusInEvent(QFocusEvent* e) override {
        QTableView::focusInEvent(e);
        if (m_toEditor)
            m_toEditor = false; // back from our own editor: no new focus for the grid
        else
            emit m_grid->GotFocus();
    }

    void focusOutEvent(QFocusEvent* e) override {
        QWidget* next = QApplication::focusWidget();
        m_toEditor = next && viewport()->isAncestorOf(next);
        QTableView::focusOutEvent(e);
    }

    void showEvent(QShowEvent* e) override {
        QTableView::showEvent(e);
        if (m_grid->m_dirty) {
            m_grid->m_dirty = false;
            m_grid->m_model->refreshAll();
        }
    }

private:
    SpreadGrid* m_grid;
    bool m_toEditor = false;
};

// ---------------------------------------------------------------- editors and cell borders

class SpreadDelegate : public QStyledItemDelegate {
public:
    SpreadDelegate(SpreadGrid* grid, SpreadView* view)
        : QStyledItemDelegate(view), m_grid(grid), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& idx) const override {
        const CellKind kind = *m_grid->model()->effectiveFormat(idx.column() + 1, idx.row() + 1).kind;
        QWidget* editor = nullptr;
        if (kind.type == CellKind::ComboBox) {
            auto* box = new QComboBox(parent);
            box->addItems(kind.items);
            editor = box;
        } else {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            if (kind.type == CellKind::Text && kind.maxLength > 0)
                ModCommon::SetMaxLength(line, kind.maxLength);
            // A number cell keeps every key typed: what it holds is judged when it is saved.
            if (kind.type == CellKind::Date)
                line->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("\\d{0,4}(-\\d{0,2}(-\\d{0,2})?)?")), line));
            editor = line;
        }
        editor->setFont(m_grid->model()->cellFont(idx.column() + 1, idx.row() + 1));
        editor->installEventFilter(const_cast<SpreadDelegate*>(this));
        m_view->editor = editor;
        m_view->editorIndex = idx;
        Q_UNUSED(option);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& idx) const override {
        const QString text = idx.data(Qt::EditRole).toString();
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A stored text that is none of the items is shown as it is, not picked.
            box->setPlaceholderText(text);
            box->setCurrentIndex(box->findText(text));
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The typing limit never cuts what is stored: the editor takes the stored text whole.
            if (line->maxLength() < text.size()) line->setMaxLength(int(text.size()));
            line->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Left without a pick: the cell keeps its text.
            if (box->currentIndex() >= 0) model->setData(idx, box->currentText(), Qt::EditRole);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor))
            model->setData(idx, line->text(), Qt::EditRole);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const override {
        QStyledItemDelegate::paint(p, option, idx); // its text as initStyleOption bounds it
        // A cell's last column and row of pixels are its grid lines. A border, this cell's or its
        // neighbour's, is drawn on that line in black, so that two cells share one line as on paper.
        const SpreadModel& m = *m_grid->model();
        const int col = idx.column() + 1, row = idx.row() + 1;
        int lastCol = col, lastRow = row;
        if (const CellSpan* s = m.hasSpans() ? m.spanAt(col, row) : nullptr)
            lastCol = s->col + s->colCount - 1, lastRow = s->row + s->rowCount - 1;
        int next = lastCol + 1;
        while (next <= m.maxCols() && m.colHidden(next))
            ++next;
        const int sides = m.bordersAt(col, row);
        const bool right = (sides & BorderRight) || (m.bordersAt(next, row) & BorderLeft);
        const bool bottom = (sides & BorderBottom) || (m.bordersAt(col, lastRow + 1) & BorderTop);
        const QRect r = option.rect;
        const QColor grid = QColor::fromRgba(
            QRgb(m_view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, m_view)));
        p->save();
        p->setPen(right ? QColor(Qt::black) : grid);
        p->drawLine(r.topRight(), r.bottomRight());
        p->setPen(bottom ? QColor(Qt::black) : grid);
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->setPen(Qt::black);
        // A left or top border lies on the line of the cell before; the first cell has none before it.
        if (sides & BorderLeft) {
            const int x = m_view->columnViewportPosition(idx.column()) > 0 ? r.left() - 1 : r.left();
            p->drawLine(x, r.top(), x, r.bottom());
        }
        if (sides & BorderTop) {
            const int y = m_view->rowViewportPosition(idx.row()) > 0 ? r.top() - 1 : r.top();
            p->drawLine(r.left(), y, r.right(), y);
        }
        p->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& idx) const override {
        QStyledItemDelegate::initStyleOption(option, idx);
        // A cell shows no more of its text than its width holds (no character is narrower than a
        // pixel), so a text of many megabytes is laid out as far as its cell reaches and elided there.
        const int width = option->rect.width();
        const qsizetype room = width > 0 ? qsizetype(width) * 2 + 16 : TextWidths::MeasuredChars;
        if (option->text.size() <= room) return;
        qsizetype n = room;
        if (option->text.at(n - 1).isHighSurrogate()) --n;
        option->text.truncate(n);
    }

    bool eventFilter(QObject* obj, QEvent* ev) override {
        // While the box about a refused date is up, the editor stays open and keeps its text.
        if (m_telling && (ev->type() == QEvent::FocusOut || ev->type() == QEvent::Hide)) return false;
        if (ev->type() == QEvent::KeyPress && !m_view->forwarding) {
            auto* ke = static_cast<QKeyEvent*>(ev);
            QString replacement;
            if (!m_view->reportKey(ke, &replacement)) return true;
            if (!replacement.isNull()) {
                QKeyEvent changed(ke->type(), 0, ke->modifiers(), replacement);
                QCoreApplication::sendEvent(obj, &changed);
                return true;
            }
            if (leavesCell(ke->key()) && refusesDate(qobject_cast<QLineEdit*>(obj))) return true;
        }
        return QStyledItemDelegate::eventFilter(obj, ev);
    }

private:
    static bool leavesCell(int key) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }

    // A date typed that the cell refuses is not taken when the user moves on: he is told, and the
    // editor stays with its text selected for him to put right.
    bool refusesDate(QLineEdit* line) {
        const QModelIndex idx = m_view->editorIndex;
        if (!line || line != m_view->editor || !idx.isValid()) return false;
        const int col = idx.column() + 1, row = idx.row() + 1;
        const CellKind kind = *m_grid->model()->effectiveFormat(col, row).kind;
        if (kind.type != CellKind::Date || line->text() == m_grid->text(col, row)) return false;
        if (SpreadModel::acceptInput(kind, line->text())) return false;
        m_telling = true;
        ModCommon::ShowMsg(m_grid->dateRefusal(col, row), Seams::OkOnly | Seams::IconExclamation);
        m_telling = false;
        line->setFocus();
        line->selectAll();
        return true;
    }

    bool m_telling = false;
    SpreadGrid* m_grid;
    SpreadView* m_view;
};

// ---------------------------------------------------------------- SpreadGrid

SpreadGrid::SpreadGrid(QWidget* parent) : QFrame(parent), m_model(new SpreadModel(this)) {
    setFrameShape(QFrame::StyledPanel);
    m_view = new SpreadView(this);
    m_hHeader = new SpreadHeader(Qt::Horizontal, this, m_view);
    m_vHeader = new SpreadHeader(Qt::Vertical, this, m_view);
    m_view->setHorizontalHeader(m_hHeader);
    m_view->setVerticalHeader(m_vHeader);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new SpreadDelegate(this, m_view));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setWordWrap(false);
    // The cells draw the grid lines themselves, so that a border is the one line between two cells.
    m_view->setShowGrid(false);
    // A cell's text margins as the item delegate draws them, and the grid line.
    m_model->setCellPadding(
        2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 1);
    m_hHeader->setSectionResizeMode(QHeaderView::Interactive);
    m_vHeader->setSectionResizeMode(QHeaderView::Fixed);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_view);
    setFocusProxy(m_view);
    setOperationMode(ModeNormal);

    connect(m_model, &SpreadModel::userChanged, this, &SpreadGrid::Change);
    connect(m_model, &SpreadModel::layoutSettingsChanged, this, [this] { markLayout(ColumnsPart); });
    connect(m_model, &SpreadModel::rowHeightChanged, this, [this](int row) {
        if (row < 1 || (m_stale & AllRowsPart)) {
            markLayout(AllRowsPart);
            return;
        }
        // Past a few rows, one pass over all of them is cheaper than remembering each.
        if (m_staleRows.size() >= size_t(std::max(1024, maxRows() / 8))) {
            m_staleRows.clear();
            markLayout(AllRowsPart);
            return;
        }
        m_staleRows.push_back(row);
        markLayout(RowsPart);
    });
    // A reset leaves the view without spans and with every row at the default height.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_viewSpanEpoch = ~quint64(0);
        markLayout(ColumnsPart | AllRowsPart | SpansPart);
    });
    // The active cell is reported wherever it moved; a reset drops it without the selection telling.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { reportActiveCell(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { reportActiveCell(); });
    connect(m_view, &QTableView::clicked, this,
            [this](const QModelIndex& i) { emit Click(i.column() + 1, i.row() + 1); });
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit DblClick(i.column() + 1, i.row() + 1); });
    connect(m_hHeader, &QHeaderView::sectionClicked, this, [this](int s) { emit Click(s + 1, 0); });
    connect(m_vHeader, &QHeaderView::sectionClicked, this, [this](int s) { emit Click(0, s + 1); });
    connect(m_hHeader, &QHeaderView::sectionResized, this, [this](int s, int, int size) {
        // A width the user dragged is the column's width from now on (also for printing).
        if (m_syncing) return;
        m_syncing = true;
        // What the column's values need gives way to him until the next fill.
        if (size_t(s + 1) < m_fitPx.size()) m_fitPx[size_t(s + 1)] = 0;
        // A width of 0 hides a column, which only the program does: dragged below the cell's padding,
        // the column keeps the least width that still shows it.
        m_model->setColWidth(s + 1, std::max(pixelsToChars(size), pixelsToChars(cellPadding() + 1)));
        m_syncing = false;
    });
    m_stale = ColumnsPart | AllRowsPart;
    applyLayout();
}

SpreadGrid::~SpreadGrid() {
    // The view goes first, while the layout it asks for still exists.
    m_closing = true;
    delete m_view;
    m_view = nullptr;
}

QTableView* SpreadGrid::view() const {
    // Whoever takes the view works with it as the setters left it.
    const_cast<SpreadGrid*>(this)->applyLayout();
    return m_view;
}

int SpreadGrid::pointsToPixels(double points) {
    return points <= 0 ? 0 : int(std::lround(points * 96.0 / 72.0));
}

void SpreadGrid::markLayout(unsigned parts) {
    m_stale |= parts;
    if (m_applyPosted || m_closing) return;
    m_applyPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_applyPosted = false;
            applyLayout();
        },
        Qt::QueuedConnection);
}

void SpreadGrid::applyLayout() {
    if (m_syncing || m_closing || !m_vHeader) return; // !m_vHeader: still being built
    m_model->announceRows();
    unsigned parts = m_stale;
    if (m_viewSpanEpoch != m_model->spanEpoch()) parts |= SpansPart;
    if (!parts) return;
    m_stale = 0;
    m_syncing = true;
    if (parts & FitPart) {
        applyFit();
        parts |= ColumnsPart;
    }
    if (parts & ColumnsPart) applyColumns();
    if (parts & (ColumnsPart | RowsPart | AllRowsPart)) applyRows((parts & AllRowsPart) != 0);
    if (parts & SpansPart) applySpans();
    m_hHeader->setVisible(m_colHeadersShown);
    m_vHeader->setVisible(m_rowHeadersShown);
    m_view->refreshGeometry();
    m_hHeader->viewport()->update();
    m_vHeader->viewport()->update();
    m_syncing = false;
}

void SpreadGrid::applyColumns() {
    // Defaults first: setting a default resizes every section.
    const int colPx = charsToPixels(m_model->defaultColWidth());
    if (m_hHeader->defaultSectionSize() != colPx) m_hHeader->setDefaultSectionSize(colPx);
    for (int c = 1; c <= m_model->maxCols(); ++c) {
        const bool hidden = m_model->colHidden(c);
        m_view->setColumnHidden(c - 1, hidden);
        if (!hidden) m_hHeader->resizeSection(c - 1, columnPixels(c));
    }
}

int SpreadGrid::columnPixels(int col) const {
    if (col == 0) return rowHeaderPixels(0);
    if (m_model->colHidden(col)) return 0;
    const int set = charsToPixels(m_model->colWidth(col));
    return size_t(col) < m_fitPx.size() ? std::max(set, m_fitPx[size_t(col)]) : set;
}

int SpreadGrid::rowHeaderPixels(int index) const {
    const int set = charsToPixels(m_model->rowHeaderColWidth(index));
    return index >= 0 && size_t(index) < m_fitRowHeaderPx.size()
               ? std::max(set, m_fitRowHeaderPx[size_t(index)])
               : set;
}

namespace {

// The least inner width at which a header text, wrapped as the header draws it, fits a cell whose
// text has `height` pixels of room; `from` is the width it has now.
int headerTextWidth(const QFontMetrics& metrics, const QString& text, int height, int from) {
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const auto fits = [&](int width) {
        const QRect r = metrics.boundingRect(QRect(0, 0, width, 1 << 20), flags, text);
        return r.width() <= width && r.height() <= height;
    };
    if (text.isEmpty() || fits(std::max(1, from))) return from;
    int lo = std::max(1, from), hi = std::max(lo + 1, metrics.horizontalAdvance(text) + 1);
    if (!fits(hi)) return hi; // too many lines for the cell whatever the width: on one line
    while (lo + 1 < hi) {
        const int mid = (lo + hi) / 2;
        (fits(mid) ? hi : lo) = mid;
    }
    return hi;
}

} // namespace

void SpreadGrid::applyFit() {
    const int cols = m_model->maxCols();
    m_fitPx.assign(size_t(cols) + 1, 0);
    m_fitRowHeaderPx.clear();
    if (!m_model->fitColumns()) return;
    const int padding = cellPadding();
    TextWidths widths;
    const std::vector<double> widest = m_model->widestTexts(widths, [](const QFont& f) { return f; });
    for (int c = 1; c <= cols; ++c)
        if (widest[size_t(c)] > 0) m_fitPx[size_t(c)] = int(std::ceil(widest[size_t(c)])) + padding;

    // Header texts, wrapped over the header rows they take, as SpreadHeader draws them (2 pixels of
    // margin on each side and the line at the right).
    constexpr int HeaderPadding = 5;
    if (m_colHeadersShown) {
        const QFontMetrics metrics(m_model->baseFont());
        const int tiers = m_model->colHeaderRows();
        for (int t = 0; t < tiers; ++t)
            for (int c = 1; c <= cols; ++c) {
                const CellSpan* s = m_model->colHeaderSpanAt(t, c);
                if (s && (s->row != t || s->col != c)) continue; // measured at the span's first cell
                const int first = c, last = s ? c + s->colCount - 1 : c;
                const int tierCount = s ? s->rowCount : 1;
                int height = 0;
                for (int k = t; k < t + tierCount; ++k)
                    height += pointsToPixels(m_model->colHeaderRowHeight(k));
                int shown = 0, lastShown = 0;
                for (int k = first; k <= last; ++k)
                    if (!m_model->colHidden(k)) shown += columnPixels(k), lastShown = k;
                if (lastShown == 0) continue;
                // The lines may take the header cell's whole height: its top and bottom margins are one
                // pixel each.
                const int need = headerTextWidth(metrics, m_model->shownColHeader(t, first), height,
                                                 shown - HeaderPadding) +
                                 HeaderPadding;
                if (need > shown) m_fitPx[size_t(lastShown)] = columnPixels(lastShown) + (need - shown);
            }
    }
    // Row numbers, and row-header texts of their own.
    if (m_rowHeadersShown) {
        const QFontMetricsF metrics(m_model->baseFont());
        m_fitRowHeaderPx.assign(size_t(m_model->rowHeaderCols()), 0);
        for (int k = 0; k < m_model->rowHeaderCols(); ++k) {
            double need = 0;
            if (k == m_model->rowHeaderCols() - 1 && m_model->rowHeaderAutoNumbers)
                need = metrics.horizontalAdvance(QString::number(maxRows()));
            for (int r = 1; r <= maxRows(); ++r) {
                const QString text = m_model->rowHeaderText(k, r);
                if (!text.isEmpty()) need = std::max(need, metrics.horizontalAdvance(text));
            }
            if (need > 0) m_fitRowHeaderPx[size_t(k)] = int(std::ceil(need)) + HeaderPadding;
        }
    }
    // No column is widened past what the grid shows beside its row header: a longer value is cut at
    // the grid's edge, as it would be past the screen's.
    int visible = width() - 2 * frameWidth();
    if (m_rowHeadersShown)
        for (int k = 0; k < m_model->rowHeaderCols(); ++k)
            visible -= rowHeaderPixels(k);
    for (int c = 1; c <= cols; ++c)
        m_fitPx[size_t(c)] = std::min(m_fitPx[size_t(c)], std::max(visible, 1));
}

void SpreadGrid::setFitColumns(bool on) {
    m_model->setFitColumns(on);
    markLayout(FitPart | ColumnsPart);
}

void SpreadGrid::applyRows(bool all) {
    const int rowPx = pointsToPixels(m_model->defaultRowHeight());
    if (m_vHeader->defaultSectionSize() != rowPx) all = true;
    // Every row back at the default, then the rows of their own height.
    if (all) m_vHeader->setDefaultSectionSize(rowPx);
    // Sections resized while the header does not paint cost nothing each; one pass places them.
    // While the view's painting is off the header's follows it and is left alone: switched off and on
    // by itself, it would stay off after the view's came back on.
    const bool updates = m_vHeader->updatesEnabled();
    if (updates) m_vHeader->setUpdatesEnabled(false);
    const int rows = m_model->maxRows();
    if (all) {
        for (int r = 1; r <= rows; ++r)
            if (m_model->isRowHeightCustom(r))
                m_vHeader->resizeSection(r - 1, pointsToPixels(m_model->rowHeight(r)));
    } else {
        for (const int r : m_staleRows)
            if (r <= rows) m_vHeader->resizeSection(r - 1, pointsToPixels(m_model->rowHeight(r)));
    }
    m_staleRows.clear();
    if (updates) m_vHeader->setUpdatesEnabled(true);
}

void SpreadGrid::applySpans() {
    m_view->clearSpans();
    for (const CellSpan& s : m_model->spans())
        m_view->setSpan(s.row - 1, s.col - 1, s.rowCount, s.colCount);
    m_viewSpanEpoch = m_model->spanEpoch();
}

void SpreadGrid::setMaxRows(int rows) {
    m_model->setMaxRows(rows);
    markLayout(SpansPart);
    markFit();
}

int SpreadGrid::appendRow() {
    const int row = m_model->appendRow();
    markLayout(RowsPart); // the view hears of the new rows once, when the layout is next applied
    markFit();
    return row;
}

int SpreadGrid::appendRow(const QStringList& texts) {
    const int row = appendRow();
    for (int c = 1; c <= texts.size(); ++c)
        setText(c, row, texts[c - 1]);
    return row;
}

void SpreadGrid::setMaxCols(int cols) {
    m_model->setMaxCols(cols);
    markLayout(ColumnsPart | SpansPart);
}

void SpreadGrid::commitEdit() {
    m_view->commitOpenEditor();
}

QPoint SpreadGrid::refusedCell() const {
    const QList<QPoint> cells = m_model->refusedCells();
    return cells.isEmpty() ? QPoint() : cells.first();
}

QString SpreadGrid::dateRefusal(int col, int row) const {
    const CellKind kind = *m_model->effectiveFormat(col, row).kind;
    const QString form = QStringLiteral("yyyy-MM-dd");
    const QDate from = kind.minDate.isValid() ? kind.minDate : QDate(1, 1, 1);
    const QDate to = kind.maxDate.isValid() ? kind.maxDate : QDate(9999, 12, 31);
    return QStringLiteral("日期不正确，请输入") + from.toString(form) + QStringLiteral("至") +
           to.toString(form) + QStringLiteral("之间的日期。");
}

void SpreadGrid::editCell(int col, int row) {
    commitEdit();
    setActiveCell(col, row);
    m_view->setFocus();
    const QModelIndex idx = m_view->currentIndex();
    if (!idx.isValid() || !(m_model->flags(idx) & Qt::ItemIsEditable)) return;
    m_view->edit(idx);
    if (auto* line = qobject_cast<QLineEdit*>(m_view->editor.data()); line && m_view->editorIndex == idx) {
        line->setFocus();
        line->selectAll();
    }
}

void SpreadGrid::insertRows(int row, int count) {
    // Moving rows closes the editor; what the user typed in it is kept first.
    commitEdit();
    const QModelIndex current = m_view->currentIndex();
    m_model->insertRowsFixed(row, count);
    markLayout(AllRowsPart | SpansPart);
    markFit();
    if (current.isValid()) m_view->setCurrentIndex(m_model->index(current.row(), current.column()));
}

void SpreadGrid::deleteRows(int row, int count) {
    commitEdit();
    const QModelIndex current = m_view->currentIndex();
    m_model->deleteRowsFixed(row, count);
    markLayout(AllRowsPart | SpansPart);
    markFit();
    if (current.isValid()) m_view->setCurrentIndex(m_model->index(current.row(), current.column()));
}

void SpreadGrid::setText(int col, int row, QString text) {
    const bool notify = m_reDraw && m_view->isVisible();
    if (!notify && row >= 1 && col >= 1) m_dirty = true;
    m_model->setText(col, row, std::move(text), notify);
    markFit();
}

void SpreadGrid::setActiveCell(int col, int row) {
    m_model->announceRows();
    if (col < 1 || row < 1 || col > maxCols() || row > maxRows()) {
        m_view->setCurrentIndex(QModelIndex());
        return;
    }
    m_view->setCurrentIndex(m_model->index(row - 1, col - 1));
}

void SpreadGrid::reportActiveCell() {
    const QModelIndex i = m_view->currentIndex();
    // However the active cell was set (the view also picks one when it gets the focus without one),
    // a list highlights its row, and no row when there is none.
    if (rowsHighlighted()) {
        QItemSelectionModel* selection = m_view->selectionModel();
        if (!i.isValid() && selection->hasSelection())
            selection->clearSelection();
        else if (i.isValid() && !selection->isRowSelected(i.row(), QModelIndex()))
            selection->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const int col = i.isValid() ? i.column() + 1 : 0, row = i.isValid() ? i.row() + 1 : 0;
    if (col == m_reportedCol && row == m_reportedRow) return;
    m_reportedCol = col;
    m_reportedRow = row;
    emit ActiveCellChanged(col, row);
}

int SpreadGrid::activeRow() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int SpreadGrid::activeCol() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void SpreadGrid::setCellFormat(int col, int row, const CellFormat& format) {
    m_model->setFormat(col, row, format);
    if (format.fontName || format.fontSize || format.bold || format.italic || format.underline) markFit();
}

void SpreadGrid::setLock(int col, int row, bool locked) {
    CellFormat f;
    f.locked = locked;
    setCellFormat(col, row, f);
}

bool SpreadGrid::lock(int col, int row) const {
    return m_model->effectiveFormat(col, row).locked.value_or(false);
}

void SpreadGrid::setHAlign(int col, int row, Qt::Alignment align) {
    CellFormat f;
    f.hAlign = int(align & Qt::AlignHorizontal_Mask);
    setCellFormat(col, row, f);
}

void SpreadGrid::setFontSize(int col, int row, double points) {
    CellFormat f;
    f.fontSize = points;
    setCellFormat(col, row, f);
}

void SpreadGrid::setFontBold(int col, int row, bool bold) {
    CellFormat f;
    f.bold = bold;
    setCellFormat(col, row, f);
}

void SpreadGrid::setBackColor(int col, int row, const QColor& color) {
    if (row == 0) {
        // Header cells of the column row keep their colour apart from the cell formats.
        if (col == -1)
            for (int c = 1; c <= maxCols(); ++c)
                m_model->setColHeaderBackColor(c, color);
        else
            m_model->setColHeaderBackColor(col, color);
        return;
    }
    CellFormat f;
    f.backColor = color;
    setCellFormat(col, row, f);
}

void SpreadGrid::setCellBorder(int col, int row, int col2, int row2, int sides) {
    CellFormat f;
    f.borders = sides;
    if (col == -1 && row == -1) {
        setCellFormat(-1, -1, f);
        return;
    }
    // Stored once for the block, however many cells it covers.
    m_model->setBlockFormat(col, row, col2, row2, f);
}

void SpreadGrid::setCellTypeText(int col, int row, int maxLength) {
    CellFormat f;
    f.kind = CellKind{};
    f.kind->maxLength = maxLength;
    setCellFormat(col, row, f);
}

void SpreadGrid::setCellTypeDate(int col, int row, const QDate& min, const QDate& max) {
    CellFormat f;
    f.kind = CellKind{};
    f.kind->type = CellKind::Date;
    f.kind->minDate = min;
    f.kind->maxDate = max;
    setCellFormat(col, row, f);
}

void SpreadGrid::setCellTypeNumber(int col, int row, int decimals, double min, double max) {
    CellFormat f;
    f.kind = CellKind{};
    f.kind->type = CellKind::Number;
    f.kind->decimals = decimals;
    f.kind->minValue = min;
    f.kind->maxValue = max;
    f.hAlign = int(Qt::AlignRight);
    setCellFormat(col, row, f);
}

void SpreadGrid::setCellTypeComboBox(int col, int row, const QStringList& items) {
    CellFormat f;
    f.kind = CellKind{};
    f.kind->type = CellKind::ComboBox;
    f.kind->items = items;
    setCellFormat(col, row, f);
}

void SpreadGrid::setColWidth(int col, double chars) {
    m_model->setColWidth(col, chars);
    markFit();
}

void SpreadGrid::setRowHeight(int row, double points) {
    m_model->setRowHeight(row, points); // the view follows when the layout is next applied
}

void SpreadGrid::setColHidden(int col, bool hidden) {
    m_model->setColHidden(col, hidden);
    markFit();
}
void SpreadGrid::setColHeaderRows(int count) {
    m_model->setColHeaderRows(count);
}
void SpreadGrid::setColHeaderText(int col, int tier, const QString& text) {
    m_model->setColHeaderText(tier, col, text);
    markFit();
}
void SpreadGrid::addColHeaderSpan(int col, int tier, int colCount, int tierCount) {
    m_model->addColHeaderSpan(tier, col, colCount, tierCount);
}
void SpreadGrid::setColHeaderRowHeight(int tier, double points) {
    m_model->setColHeaderRowHeight(tier, points);
}
void SpreadGrid::setRowHeaderCols(int count) {
    m_model->setRowHeaderCols(count);
    markLayout(AllRowsPart | SpansPart);
}
void SpreadGrid::setRowHeaderText(int row, int index, const QString& text) {
    m_model->setRowHeaderText(index, row, text);
}
void SpreadGrid::addRowHeaderSpan(int row, int index, int rowCount, int colCount) {
    m_model->addRowHeaderSpan(index, row, colCount, rowCount);
}
void SpreadGrid::setRowHeaderColWidth(int index, double chars) {
    m_model->setRowHeaderColWidth(index, chars);
}

void SpreadGrid::addCellSpan(int col, int row, int colCount, int rowCount) {
    // A view that shows every span so far takes only what changed; otherwise it takes them all
    // when the layout is next applied.
    const bool inStep = m_viewSpanEpoch == m_model->spanEpoch();
    QList<CellSpan> removed;
    CellSpan added;
    const bool done = m_model->addSpan(col, row, colCount, rowCount, &removed, &added);
    if (!inStep) return;
    m_model->announceRows();
    for (const CellSpan& s : removed)
        m_view->setSpan(s.row - 1, s.col - 1, 1, 1);
    if (done) m_view->setSpan(added.row - 1, added.col - 1, added.rowCount, added.colCount);
    m_viewSpanEpoch = m_model->spanEpoch();
}

void SpreadGrid::removeCellSpan(int col, int row) {
    const bool inStep = m_viewSpanEpoch == m_model->spanEpoch();
    const CellSpan* s = m_model->spanAt(col, row);
    const bool topLeft = s && s->col == col && s->row == row;
    m_model->removeSpan(col, row);
    if (!inStep || !topLeft) return;
    m_view->setSpan(row - 1, col - 1, 1, 1);
    m_viewSpanEpoch = m_model->spanEpoch();
}

void SpreadGrid::setColHeadersShow(bool show) {
    m_colHeadersShown = show;
    markLayout(ColumnsPart);
}

void SpreadGrid::setRowHeadersShow(bool show) {
    m_rowHeadersShown = show;
    markLayout(ColumnsPart);
}

void SpreadGrid::setHeaderAutoText(bool colLetters, bool rowNumbers) {
    m_model->colHeaderAutoLetters = colLetters;
    m_model->rowHeaderAutoNumbers = rowNumbers;
    markLayout(ColumnsPart);
}

void SpreadGrid::setOperationMode(OperationMode mode) {
    m_mode = mode;
    const bool rows = mode == ModeRow || mode == ModeSingleSelect;
    const bool edits = mode == ModeNormal || mode == ModeRow;
    m_view->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_view->setSelectionMode(rows ? QAbstractItemView::SingleSelection
                                  : QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(edits ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                        QAbstractItemView::EditKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
    m_model->setEditable(edits);
    reportActiveCell();
}

void SpreadGrid::setScrollBars(ScrollBars bars) {
    m_view->setHorizontalScrollBarPolicy(bars & ScrollBarsHorizontal ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(bars & ScrollBarsVertical ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
}

void SpreadGrid::setReDraw(bool on) {
    if (on == m_reDraw) return;
    m_reDraw = on;
    // Painting back on first, so that the layout is applied to widgets that paint again; the headers
    // too, which a layout applied meanwhile may have left switched off by themselves.
    m_view->setUpdatesEnabled(on);
    if (on)
        for (QHeaderView* header :
             {static_cast<QHeaderView*>(m_hHeader), static_cast<QHeaderView*>(m_vHeader)})
            if (!header->updatesEnabled()) header->setUpdatesEnabled(true);
    if (on) applyLayout();
    if (on && m_dirty) {
        m_dirty = false;
        m_model->refreshAll();
    }
}

void SpreadGrid::setBorderStyle(bool bordered) {
    setFrameShape(bordered ? QFrame::StyledPanel : QFrame::NoFrame);
}

void SpreadGrid::setSelection(int col, int row, int col2, int row2) {
    m_model->announceRows();
    if (col == -1) col = 1, col2 = maxCols();
    if (row == -1) row = 1, row2 = maxRows();
    col = std::clamp(col, 1, std::max(1, maxCols()));
    col2 = std::clamp(col2, 1, std::max(1, maxCols()));
    row = std::clamp(row, 1, std::max(1, maxRows()));
    row2 = std::clamp(row2, 1, std::max(1, maxRows()));
    if (maxRows() == 0 || maxCols() == 0) return;
    const QItemSelection sel(m_model->index(std::min(row, row2) - 1, std::min(col, col2) - 1),
                             m_model->index(std::max(row, row2) - 1, std::max(col, col2) - 1));
    m_view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

void SpreadGrid::clearSelection() {
    m_view->clearSelection();
}

QRect SpreadGrid::selectionBlock() const {
    // By the selection's ranges, not its cells: a whole list of a million rows is one range.
    const QItemSelection sel = m_view->selectionModel()->selection();
    int c0 = INT_MAX, r0 = INT_MAX, c1 = 0, r1 = 0;
    for (const QItemSelectionRange& range : sel) {
        if (!range.isValid() || range.isEmpty()) continue;
        c0 = std::min(c0, range.left() + 1), r0 = std::min(r0, range.top() + 1);
        c1 = std::max(c1, range.right() + 1), r1 = std::max(r1, range.bottom() + 1);
    }
    if (c1 < c0) {
        const QModelIndex i = m_view->currentIndex();
        return i.isValid() ? QRect(i.column() + 1, i.row() + 1, 1, 1) : QRect();
    }
    return QRect(QPoint(c0, r0), QPoint(c1, r1));
}

QString SpreadGrid::toTabText(const QList<QStringList>& rows) {
    QString out;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0) out += QLatin1Char('\t');
            appendTabField(out, row[i]);
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

QList<QStringList> SpreadGrid::fromTabText(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                    field += ch, ++i;
                else
                    quoted = false;
            } else {
                field += ch;
            }
            continue;
        }
        if (ch == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (ch == QLatin1Char('\t')) {
            row << field, field.clear(), fieldStarted = false;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            row << field, field.clear(), fieldStarted = false;
            rows << row, row.clear();
        } else {
            field += ch;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !row.isEmpty()) rows << (row << field);
    return rows;
}

QString SpreadGrid::blockAsTabText(const QRect& b) const {
    QList<QStringList> rows;
    for (int r = b.top(); r <= b.bottom(); ++r) {
        QStringList row;
        for (int c = b.left(); c <= b.right(); ++c)
            row << text(c, r);
        rows << row;
    }
    return toTabText(rows);
}

QString SpreadGrid::blockAsHtml(const QRect& b) const {
    QString html =
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>"
                       "<table border=\"0\" cellspacing=\"0\" style=\"border-collapse:collapse\">");
    for (int r = b.top(); r <= b.bottom(); ++r) {
        html += QStringLiteral("<tr style=\"height:%1pt\">").arg(rowHeight(r));
        for (int c = b.left(); c <= b.right(); ++c) {
            int colspan = 1, rowspan = 1;
            if (const CellSpan* s = m_model->spanAt(c, r)) {
                if (s->col != c || s->row != r) {
                    // Covered by a span that starts inside the block: nothing of its own.
                    if (s->col >= b.left() && s->row >= b.top()) continue;
                } else {
                    colspan = std::min(s->colCount, b.right() - c + 1);
                    rowspan = std::min(s->rowCount, b.bottom() - r + 1);
                }
            }
            const CellFormat f = m_model->effectiveFormat(c, r);
            QString style = QStringLiteral("font-size:%1pt;").arg(f.fontSize.value_or(9));
            if (f.bold.value_or(false)) style += QStringLiteral("font-weight:bold;");
            const int h = f.hAlign.value_or(Qt::AlignLeft);
            style += h & Qt::AlignHCenter ? QStringLiteral("text-align:center;")
                     : h & Qt::AlignRight ? QStringLiteral("text-align:right;")
                                          : QStringLiteral("text-align:left;");
            if (f.backColor) style += QStringLiteral("background:%1;").arg(f.backColor->name());
            const int sides = f.borders.value_or(0);
            if (sides & BorderLeft) style += QStringLiteral("border-left:.5pt solid black;");
            if (sides & BorderTop) style += QStringLiteral("border-top:.5pt solid black;");
            if (sides & BorderRight) style += QStringLiteral("border-right:.5pt solid black;");
            if (sides & BorderBottom) style += QStringLiteral("border-bottom:.5pt solid black;");
            // Text stays text when pasted into a spreadsheet ("001" keeps its zeros).
            style += QStringLiteral("mso-number-format:'\\@';");
            html += QStringLiteral("<td");
            if (colspan > 1) html += QStringLiteral(" colspan=\"%1\"").arg(colspan);
            if (rowspan > 1) html += QStringLiteral(" rowspan=\"%1\"").arg(rowspan);
            html += QStringLiteral(" style=\"%1\">%2</td>").arg(style, text(c, r).toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

namespace {

// Past this many cells a copy is its text only: the styled table and the grid's own block would
// cost many times the text and nobody pastes them at that size.
constexpr qint64 TextOnlyCopyCells = 20000;

} // namespace

QByteArray SpreadGrid::blockAsTabUtf8(const QRect& b) const {
    QByteArray out;
    for (int r = b.top(); r <= b.bottom(); ++r) {
        for (int c = b.left(); c <= b.right(); ++c) {
            if (c > b.left()) out += '\t';
            appendTabField(out, m_model->text(c, r));
        }
        out += "\r\n";
    }
    return out;
}

void SpreadGrid::clipboardCopy() {
    const QRect block = selectionBlock();
    if (!block.isValid()) return;
    auto* mime = new QMimeData;
    if (qint64(block.width()) * block.height() > TextOnlyCopyCells) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        mime->setData(QStringLiteral("text/plain"), blockAsTabUtf8(block));
        QApplication::clipboard()->setMimeData(mime);
        QApplication::restoreOverrideCursor();
        return;
    }
    mime->setHtml(blockAsHtml(block));
    mime->setText(blockAsTabText(block));
    mime->setData(SheetTransfer::BlockMimeType(),
                  SheetTransfer::EncodeBlock(SheetTransfer::BlockFromGrid(*m_model, block.left(), block.top(),
                                                                          block.right(), block.bottom())));
    QApplication::clipboard()->setMimeData(mime);
}

void SpreadGrid::clipboardPaste() {
    m_model->announceRows();
    const QModelIndex at = m_view->currentIndex();
    if (!at.isValid() || !m_model->editable()) return;
    const QList<QStringList> rows = fromTabText(QApplication::clipboard()->text());
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 0; j < rows[i].size(); ++j) {
            const int r = at.row() + i, c = at.column() + j;
            if (r >= maxRows() || c >= maxCols()) continue;
            m_model->setData(m_model->index(r, c), rows[i][j], Qt::EditRole); // refuses locked cells
        }
}

void SpreadGrid::clearRange(int col, int row, int col2, int row2, bool dataOnly) {
    m_model->clearRange(col, row, col2, row2, dataOnly);
    markFit();
}

void SpreadGrid::loadSheet(const SheetContent& sheet) {
    const bool redraw = m_reDraw;
    setReDraw(false);
    m_model->clearAll();
    m_model->setMaxCols(sheet.colCount);
    m_model->setMaxRows(sheet.rowCount);
    m_model->setDefaultColWidth(sheet.defaultColWidth);
    m_model->setDefaultRowHeight(sheet.defaultRowHeight);
    m_model->setFormat(-1, -1, sheet.defaultFormat);
    for (const auto& [c, w] : sheet.colWidths)
        m_model->setColWidth(c, w);
    for (const auto& [r, h] : sheet.rowHeights)
        m_model->setRowHeight(r, h);
    for (const auto& cell : sheet.cells) {
        m_model->setFormat(cell.col, cell.row, cell.format);
        m_model->setText(cell.col, cell.row, cell.text, false);
    }
    for (const CellSpan& s : sheet.spans)
        m_model->addSpan(s.col, s.row, s.colCount, s.rowCount);
    m_colHeadersShown = sheet.showColHeaders;
    m_rowHeadersShown = sheet.showRowHeaders;
    m_page = sheet.page;
    markLayout(ColumnsPart | AllRowsPart | SpansPart);
    markFit();
    m_dirty = true;
    setReDraw(redraw);
}

SheetContent SpreadGrid::sheetContent() const {
    SheetContent s;
    s.colCount = maxCols();
    s.rowCount = maxRows();
    s.defaultColWidth = m_model->defaultColWidth();
    s.defaultRowHeight = m_model->defaultRowHeight();
    s.defaultFormat = m_model->sheetFormat();
    for (int c = 1; c <= s.colCount; ++c)
        if (m_model->colWidth(c) != s.defaultColWidth) s.colWidths[c] = m_model->colWidth(c);
    for (int r = 1; r <= s.rowCount; ++r)
        if (m_model->isRowHeightCustom(r)) s.rowHeights[r] = m_model->rowHeight(r);
    for (int r = 1; r <= s.rowCount; ++r)
        for (int c = 1; c <= s.colCount; ++c) {
            CellFormat f = m_model->columnFormat(c);
            f.mergeFrom(m_model->rangeFormat(c, r));
            auto it = m_model->cellFormats().find(CellKey(c, r));
            if (it != m_model->cellFormats().end()) f.mergeFrom(it->second);
            const QString t = text(c, r);
            if (!t.isEmpty() || !f.isEmpty()) s.cells << SheetContent::Cell{c, r, t, f};
        }
    s.spans = m_model->spans();
    s.showColHeaders = m_colHeadersShown;
    s.showRowHeaders = m_rowHeadersShown;
    s.page = m_page;
    return s;
}

PrintSource SpreadGrid::printSource() const {
    return PrintSource{m_model, &m_page, m_colHeadersShown, m_rowHeadersShown};
}

int SpreadGrid::printPageCount(QPrinter* printer) const {
    Paginator p(printSource());
    p.layout(printer ? *printer : Paginator::sharedPrinter());
    return p.pageCount();
}

bool SpreadGrid::printSheet(QPrinter* printer) {
    Paginator p(printSource());
    QPrinter& target = printer ? *printer : Paginator::sharedPrinter();
    if (m_printType == PrintRange) return p.print(target, m_pageStart, m_pageEnd);
    return p.print(target, 1, INT_MAX);
}
