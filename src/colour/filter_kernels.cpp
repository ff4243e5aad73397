#include "colour/filter_kernels.h"

namespace {

constexpr int kMaxComponent = 63;

// Blur and sharpen keep a uniform area as it is (their weights sum to the divisor); edge
// and emboss sum to zero, so a uniform area turns black and only changes stay lit.
constexpr FilterKernel kBlur{{{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}, 16, false};
constexpr FilterKernel kSharpen{{{0, -1, 0}, {-1, 10, -1}, {0, -1, 0}}, 6, false};
constexpr FilterKernel kEdge{{{-1, -1, 1}, {-2, 0, 2}, {-1, 1, 1}}, 1, true};
constexpr FilterKernel kEmboss{{{-10, 0, 0}, {0, 0, 0}, {0, 0, 10}}, 1, true};

}  // namespace

int FilterForAnswer(char answer)
{
    switch (answer) {
    case 'b': case 'B': return FilterType::Blur;
    case 's': case 'S': return FilterType::Sharpen;
    case 'e': case 'E': return FilterType::Edge;
    case 'm': case 'M': return FilterType::Mosaic;
    case 'o': case 'O': return FilterType::Emboss;
    default: return 0;
    }
}

const FilterKernel* KernelOf(int kind)
{
    switch (kind) {
    case FilterType::Blur: return &kBlur;
    case FilterType::Sharpen: return &kSharpen;
    case FilterType::Edge: return &kEdge;
    case FilterType::Emboss: return &kEmboss;
    default: return nullptr;
    }
}

bool GreyFirst(int kind)
{
    const FilterKernel* kernel = KernelOf(kind);
    return kernel && kernel->greyFirst;
}

void FilteredColour(const FilterKernel& kernel, const uint8_t* const rows[3], int x, int width,
                    const ScreenPalette& palette, uint8_t colour[3])
{
    // Columns outside the screen repeat the edge pixel.
    const int columns[3] = {x > 0 ? x - 1 : 0, x, x + 1 < width ? x + 1 : width - 1};
    int sum[3] = {0, 0, 0};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            const int weight = kernel.weight[r][k];
            if (weight == 0) continue;
            const uint8_t* entry = palette.rgb[rows[r][columns[k]]];
            for (int c = 0; c < 3; ++c) sum[c] += weight * entry[c];
        }
    for (int c = 0; c < 3; ++c) {
        int value = sum[c] / kernel.divisor;   // C++ division truncates toward zero
        colour[c] = static_cast<uint8_t>(value < 0 ? 0 : (value > kMaxComponent ? kMaxComponent : value));
    }
}
