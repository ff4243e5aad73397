#include "app/gnu_options.h"

#include <cstdio>
#include <cstring>

#include "core/version.h"

namespace {

// The qualifiers grouped by what they set, as the options menu groups its pages.
constexpr const char* kUsage =
    "Usage: kaleidon [QUALIFIER]... [FILE | PATTERN | @LIST]\n"
    "  or:  kaleidon --convert=FORMAT [OPTION]... PATH...\n"
    "View, convert and print pictures: GIF, PCX, BMP, TIFF, EPS, TGA, JPEG, PNG,\n"
    "GEM IMG, IFF/LBM, MacPaint and HPGL plots. Without a file the file list of the\n"
    "current folder opens. Qualifiers start with '/' and are written without a blank\n"
    "before their value.\n"
    "\n"
    "Viewing:\n"
    "  /R               show the picture, wait the slide delay and end\n"
    "  /Dn              slide delay in seconds (0-999)\n"
    "  /Fn              fade speed (0-10)\n"
    "  /NB              no beep after a picture is shown\n"
    "  /CS /CO /COD     true-colour pictures: standard, optimised or dithered palette\n"
    "  /LO100 ... /LO107  lock out a VESA mode\n"
    "  /SVn             BIOS mode number of the adapter's 800 x 600 two-colour mode\n"
    "  /FB /FW /FN      foreground of two-colour pictures: black, white or none\n"
    "  /MGIF /MPCX ...  list files of these kinds (/MIMG /MTIF /MTGA /MJPG /MIFF /MLBM\n"
    "                   /MMAC /MPNG too); /MALL every file\n"
    "\n"
    "Printing:\n"
    "  /AP              print the pictures named, without a key\n"
    "  /P1 /P2 /PF      printer on LPT1, LPT2, or into a print file beside the picture\n"
    "  /PTDJ /PTPJ /PTPJXL /PTDJC /PTPJXL3 /PTLJ /PTDJ5C /PTLJ4  the printer model\n"
    "  /PSBQ ... /PSCS  print style (black and white or colour halftones)\n"
    "  /PRn /PWn /PAn   resolution (dpi), print width (inches), rotation (0 90 180 270)\n"
    "  /PTMn /PLMn /FTMn  top, left and fixed top margins (inches; 99 centres)\n"
    "  /PGn /PC         gamma (0-2.0), compressed raster rows\n"
    "\n"
    "Arrays (contact sheets):\n"
    "  /ADn /AFprefix /AEtype  make n x n pages of the files named, saved unattended as\n"
    "                   prefix01.type, prefix02.type ... (GIF, BMP, PCX, JPG or PNG) with index files\n"
    "  /AM100 ... /AM107  the mode of the pages; /AB /AW black or white background\n"
    "  /AS              picture sizes beside the names; /NLAM keep index pages out of\n"
    "                   extended memory\n"
    "  /IDx             drive of the pictures an index file lists\n"
    "\n"
    "Plots:\n"
    "  /UPSA /UPSB /UPSC  paper size A, B or C\n"
    "  /WN /WF /WH      normal, fine or heavy lines\n"
    "\n"
    "Converting (no screen; each file in a process of its own):\n"
    "  --convert=FORMAT  write each picture of PATH (files or folders) as png, gif,\n"
    "                   bmp, pcx, jpg or img: NAME.EXT becomes NAME.FORMAT beside it\n"
    "  --output=DIR     write under DIR instead, keeping the tree below each folder\n"
    "  --recursive      the folders below each PATH folder too\n"
    "  --jobs=N         convert N files at once (default: the number of processors)\n"
    "  --overwrite      replace existing outputs (they are kept and named otherwise)\n"
    "  --quiet          no progress line, remarks or summary\n"
    "                   Status 0: none failed (skipped ones count as done); 1: some\n"
    "                   failed; 64: a usage error.\n"
    "\n"
    "  --help           show this text and end\n"
    "  --version        show the version and end\n"
    "\n"
    "Qualifiers are also read from KALEIDON.CFG in the program's folder. See kaleidon(1).\n";

}  // namespace

bool AnswerGnuOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            // The version text carries a trailing blank for the screens that show it.
            int length = static_cast<int>(std::strcspn(kVersionText, " "));
            std::printf("kaleidon %.*s(%s)\n", length + 1, kVersionText, kVersionDate);
            return true;
        }
    }
    return false;
}
