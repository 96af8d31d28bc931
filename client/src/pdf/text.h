#pragma once

#include "pdf/element.h"
#include "pdf/style.h"

#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace obr::pdf {

// A run of a paragraph with its own weight or colour, such as a bold "Cliente: " before the name.
struct TextSpan
{
    TextSpan(QString text, bool bold = false, QColor color = QColor())
        : text(std::move(text))
        , bold(bold)
        , color(std::move(color))
    { }

    QString text;
    bool bold;
    QColor color; // invalid: the paragraph's colour
};

// Wrapped text. Breaks at blanks, and inside a word only when the word alone is wider than the line.
// "\n" starts a new line. In the page flow a text can be cut between two lines.
class Text : public Element
{
public:
    Text(QString text, TextStyle style);
    // One paragraph made of runs; the style gives the size, spacing, alignment and default colour.
    Text(const std::vector<TextSpan>& spans, TextStyle style);

    // "\n" appears as QChar::LineSeparator.
    const QString& text() const { return m_text; }
    const TextStyle& style() const { return m_style; }
    // The runs (a single one for plain text).
    std::vector<TextSpan> spans() const;

    // Valid after layout().
    int lineCount() const;
    // Height of one line without the extra line spacing.
    qreal lineHeight() const;

    qreal naturalWidth() override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    std::optional<Split> split(qreal availableHeight, bool atPageTop) override;

protected:
    QSizeF doLayout(qreal width, qreal maxHeight) override;

private:
    struct Run
    {
        qsizetype start;
        qsizetype length;
        bool bold;
        QColor color;
    };

    Text(QString text, std::vector<Run> runs, TextStyle style);
    std::unique_ptr<QTextLayout> makeLayout() const;
    static std::vector<Run> runsWithin(const std::vector<Run>& runs, qsizetype from, qsizetype to);

    QString m_text;
    std::vector<Run> m_runs; // empty for plain text
    TextStyle m_style;
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_naturalWidth = -1;
};

} // namespace obr::pdf
