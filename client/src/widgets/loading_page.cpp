/*
 * Builds a parentless page with a 36-pixel spinner in its centre; the caller takes ownership.
 */
#include "widgets/loading_page.h"

#include "widgets/spinner.h"

#include <QVBoxLayout>

QWidget* loadingPage()
{
    auto* page = new QWidget;
    (new QVBoxLayout(page))->addWidget(new Spinner(36, page), 0, Qt::AlignCenter);
    return page;
}
