#include "present/array_layout.h"

ArrayLayout LayOutArray(int dimension, int screenWidth, int screenHeight, int imageCount)
{
    ArrayLayout layout;
    if (dimension < kSmallestArray || dimension > kLargestArray || screenWidth <= 0 || screenHeight <= 0)
        return layout;
    const int perPage = dimension * dimension;
    layout.dimension = dimension;
    layout.cellWidth = (screenWidth + 8) / dimension;
    layout.cellHeight = (screenHeight - 1) / dimension;
    if (imageCount > 0) {
        layout.pages = (imageCount + perPage - 1) / perPage;
        layout.lastPageCells = imageCount % perPage == 0 ? perPage : imageCount % perPage;
    }
    return layout;
}

CellOrigin CellOriginOf(const ArrayLayout& layout, int cell)
{
    if (layout.dimension <= 0 || cell < 1) return CellOrigin{};
    return CellOrigin{(cell - 1) % layout.dimension * layout.cellWidth, (cell - 1) / layout.dimension * layout.cellHeight};
}

int CellsOnPage(const ArrayLayout& layout, int page)
{
    if (page < 1 || page > layout.pages) return 0;
    return page == layout.pages ? layout.lastPageCells : layout.dimension * layout.dimension;
}

int LargestDimensionFor(int screenWidth)
{
    if (screenWidth <= 640) return 9;
    if (screenWidth <= 800) return 11;
    return kLargestArray;
}

long PageBytes(int screenWidth, int screenHeight)
{
    // One byte a pixel: 640 x 400 is 256,000 bytes, 1280 x 1024 1,310,720.
    return static_cast<long>(screenWidth) * screenHeight;
}
