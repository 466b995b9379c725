#include "admin/TypedLength.h"

#include "core/ModCommon.h"

#include <QLineEdit>
#include <QObject>
#include <algorithm>

namespace {

// Remembers the box's text before each edit, to tell what the edit inserted.
class TypedLengthGuard : public QObject {
public:
    TypedLengthGuard(QLineEdit* box, int limit)
        : QObject(box), m_box(box), m_limit(limit), m_last(box->text()) {
        // The box's own text, not the signal's: an edit cut back here is reported changed afterwards
        // with the text it had before the cut.
        connect(box, &QLineEdit::textChanged, this, [this] { m_last = m_box->text(); });
        connect(box, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
    }

private:
    void edited(const QString& now) {
        const QString before = m_last;
        if (now.size() <= m_limit || now.size() <= before.size()) return;
        // The edit replaced before[prefix, before.size() - suffix) by now[prefix, now.size() - suffix).
        const qsizetype shorter = std::min(before.size(), now.size());
        qsizetype prefix = 0;
        while (prefix < shorter && before.at(prefix) == now.at(prefix))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix &&
               before.at(before.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
            ++suffix;
        const qsizetype kept = prefix + suffix;
        const qsizetype room = std::max<qsizetype>(0, m_limit - kept);
        const QString inserted = ModCommon::LeftWhole(now.mid(prefix, now.size() - kept), room);
        m_box->setText(now.left(prefix) + inserted + now.right(suffix));
        m_box->setCursorPosition(int(prefix + inserted.size()));
        m_last = m_box->text();
    }

    QLineEdit* m_box;
    int m_limit;
    QString m_last;
};

} // namespace

void LimitTypedLength(QLineEdit* box, int limit) {
    if (!box) return;
    box->setMaxLength(32767);
    ModCommon::KeepCharactersWhole(box);
    new TypedLengthGuard(box, limit);
}
