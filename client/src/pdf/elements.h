#pragma once

// Short constructors for building documents as nested expressions:
//
//     box(BoxStyle().fill(kBrand).radius(13).padding(12),
//         row({logo, hspace(12), expanded(column({name, vspace(3), subtitle})), tag}, 0, CrossAlign::Center))

#include "pdf/box.h"
#include "pdf/column.h"
#include "pdf/image.h"
#include "pdf/qr_code.h"
#include "pdf/row.h"
#include "pdf/spacer.h"
#include "pdf/table.h"
#include "pdf/text.h"
#include "pdf/wrappers.h"

#include <memory>

namespace obr::pdf {

inline std::shared_ptr<Text> text(QString content, TextStyle style = TextStyle())
{
    return std::make_shared<Text>(std::move(content), std::move(style));
}

// Runs of different weight or colour in one wrapped paragraph.
inline std::shared_ptr<Text> richText(const std::vector<TextSpan>& spans, TextStyle style = TextStyle())
{
    return std::make_shared<Text>(spans, std::move(style));
}

inline std::shared_ptr<Box> box(BoxStyle style, ElementPtr child = nullptr)
{
    return std::make_shared<Box>(std::move(style), std::move(child));
}

inline std::shared_ptr<Row> row(std::vector<ElementPtr> children, qreal spacing = 0,
                                CrossAlign align = CrossAlign::Start)
{
    return std::make_shared<Row>(std::move(children), spacing, align);
}

inline std::shared_ptr<Column> column(std::vector<ElementPtr> children, qreal spacing = 0)
{
    return std::make_shared<Column>(std::move(children), spacing);
}

inline std::shared_ptr<Expanded> expanded(ElementPtr child, int flex = 1)
{
    return std::make_shared<Expanded>(std::move(child), flex);
}

// Empty space that takes a share of what is left (in the body: pushes what follows to the page bottom).
inline std::shared_ptr<Expanded> fill(int flex = 1)
{
    return std::make_shared<Expanded>(std::make_shared<Spacer>(0, 0), flex);
}

inline std::shared_ptr<Spacer> hspace(qreal width)
{
    return std::make_shared<Spacer>(width, 0);
}

inline std::shared_ptr<Spacer> vspace(qreal height)
{
    return std::make_shared<Spacer>(0, height);
}

inline std::shared_ptr<Align> align(ElementPtr child, Qt::Alignment alignment)
{
    return std::make_shared<Align>(std::move(child), alignment);
}

inline std::shared_ptr<KeepTogether> keepTogether(ElementPtr child)
{
    return std::make_shared<KeepTogether>(std::move(child));
}

inline std::shared_ptr<Image> image(QImage picture, std::optional<QSizeF> frame = std::nullopt)
{
    return std::make_shared<Image>(std::move(picture), frame);
}

inline std::shared_ptr<QrCode> qrCode(QString content, qreal side, QColor color = Qt::black)
{
    return std::make_shared<QrCode>(std::move(content), side, std::move(color));
}

inline std::shared_ptr<Table> table(std::vector<qreal> columnWeights, Table::Rows rows, TableStyle style = TableStyle())
{
    return std::make_shared<Table>(std::move(columnWeights), std::move(rows), std::move(style));
}

// A horizontal line across the width offered.
inline std::shared_ptr<Box> rule(qreal thickness, QColor color)
{
    return box(BoxStyle().fill(color).height(thickness));
}

} // namespace obr::pdf
