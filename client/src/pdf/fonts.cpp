#include "pdf/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace obr::pdf {

namespace {

struct LoadedFonts
{
    bool ok = false;
    QString family;
};

const LoadedFonts& loadedFonts()
{
    // A function-local static is initialised exactly once even when several threads race for it.
    static const LoadedFonts fonts = [] {
        LoadedFonts result;
        const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/pdf/fonts/Lato-Regular.ttf"));
        const int bold = QFontDatabase::addApplicationFont(QStringLiteral(":/pdf/fonts/Lato-Bold.ttf"));
        if (regular < 0 || bold < 0)
            return result;
        const QStringList families = QFontDatabase::applicationFontFamilies(regular);
        if (families.isEmpty() || !QFontDatabase::applicationFontFamilies(bold).contains(families.first()))
            return result;
        result.ok = true;
        result.family = families.first();
        return result;
    }();
    return fonts;
}

} // namespace

bool ensureFonts()
{
    return loadedFonts().ok;
}

QString documentFontFamily()
{
    return loadedFonts().family;
}

QFont documentFont(qreal pointSize, bool bold)
{
    QFont font(documentFontFamily());
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Unhinted outlines give fractional advances, the same at every size, as a PDF viewer draws them.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace obr::pdf
