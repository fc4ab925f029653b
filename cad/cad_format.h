// Constants of the CAD files: targets, file names and extensions, the fixed texts of the
// DXF sections and tables and the record keywords of the tab-separated text. Everything a
// reader of our files depends on lives here, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// --- Targets (CadOutputState.CadCode) ---------------------------------------------------

inline constexpr std::uint16_t kCadAsk = 0;
inline constexpr std::uint16_t kCadDxf = 1;
inline constexpr std::uint16_t kCadIges = 2;
inline constexpr std::uint16_t kCadScreen = 3;
inline constexpr std::uint16_t kCadPlotter = 4;  // DXF form, handed to the plotting program
inline constexpr std::uint16_t kCadText = 5;

inline constexpr std::string_view kCadExtDxf = "dxf";
inline constexpr std::string_view kCadExtIges = "igs";
inline constexpr std::string_view kCadExtText = "txt";

// Texts of the target choice, in the order of the codes 1..5.
inline constexpr std::string_view kCadCodeOptions[5] = {
    "DXF", "IGES", "Kontrollausgabe auf Bildschirm",
    "Ausgabe auf Laserprinter/Plotter mit KARVENO", "TXT"};
inline constexpr std::uint16_t kHelpCadCode = 2050;

// --- DXF ------------------------------------------------------------------------------

// Group codes stand right-aligned in three places.
inline constexpr int kDxfGroupCodeWidth = 3;
// Layer-table kinds: 0 layers 0..5, 2 also layers 16..31.
inline constexpr std::uint16_t kDxfLayerTableSmall = 0;
inline constexpr std::uint16_t kDxfLayerTableFull = 2;

// $LTSCALE of a sheet 297 wide; other sheets scale it by their size.
inline constexpr long double kDxfLtScaleA4 = 15;
inline constexpr long double kDxfLtScaleA4Width = 297;
// The release whose header readers take $DWGCODEPAGE from.
inline constexpr std::string_view kDxfVersion = "AC1009";
// $DWGCODEPAGE by the CAD text mode: code page 437 kept (1 and others), Latin-1 (2), ASCII (3).
inline constexpr std::string_view kDxfCodePageDos = "DOS437";
inline constexpr std::string_view kDxfCodePageAnsi = "ANSI_1252";
// The line-type table's count as the readers of our files know it (not the entry count).
inline constexpr std::string_view kDxfLtypeCountSmall = "6";
inline constexpr std::string_view kDxfLtypeCountFull = "23";
inline constexpr std::int32_t kDxfLayerCount = 24;
inline constexpr std::string_view kDxfStyleName = "STANDARD";

struct DxfLineType {
  std::string_view name;
  std::string_view description;
  std::string_view elements;  // 73 count
  std::string_view length;    // 40 total pattern length
  std::string_view dashes[4];
};
inline constexpr DxfLineType kDxfLineTypes[3] = {
    {"CONTINUOUS", "Ausgezogene Linie", "0", "0.0", {}},
    {"DASHDOT", "--. --. --.-", "4", "1.0", {"0.5", "-0.25", "0.0", "-0.25"}},
    {"DASHED", "- - - - - - ", "2", "0.375", {"0.25", "-0.125"}},
};
// Line types of layers 0..5.
inline constexpr std::string_view kDxfLayerLineType[6] = {"CONTINUOUS", "DASHDOT", "DASHED",
                                                          "CONTINUOUS", "CONTINUOUS",
                                                          "CONTINUOUS"};
// Characters a DXF layer name must not hold (besides control characters).
inline constexpr std::string_view kDxfBadLayerChars = "<>/\\\":;?*=`";

// --- Tab-separated text -----------------------------------------------------------------

inline constexpr std::string_view kTxtMinMax = "MINMAX";
inline constexpr std::string_view kTxtSectionBlocks = "SECTION BLOCKS";
inline constexpr std::string_view kTxtBlock = "BLOCK";
inline constexpr std::string_view kTxtEndBlock = "END OF BLOCK";
inline constexpr std::string_view kTxtSectionEntities = "SECTION ENTITIES";
inline constexpr std::string_view kTxtLine = "LINE";
inline constexpr std::string_view kTxtCircle = "CIRCLE";
inline constexpr std::string_view kTxtArc = "ARC";
inline constexpr std::string_view kTxtText = "TEXT";
inline constexpr std::string_view kTxtSolid = "SOLID";
inline constexpr std::string_view kTxtInsert = "INSERT";
inline constexpr std::string_view kTxtEof = "EOF";

// --- IGES -----------------------------------------------------------------------------

inline constexpr std::size_t kIgesRecordData = 72;  // columns before the section letter
inline constexpr int kIgesParameterWidth = 64;      // P data; the back pointer in 66-72
inline constexpr int kIgesFieldWidth = 8;           // D record fields
inline constexpr int kIgesSequenceWidth = 7;
inline constexpr std::string_view kIgesStatusMember = "00010000";
inline constexpr std::string_view kIgesStatusPlain = "00000000";
inline constexpr std::string_view kIgesStart1 = "IGES-Datei generiert von ";
inline constexpr std::size_t kIgesStart1Max = 50;
inline constexpr std::string_view kIgesStart2 =
    "Uebersetzer von TALVORN GMBH, Uebersetzerversion 3.1";
inline constexpr std::size_t kIgesSystemIdMax = 32;
inline constexpr std::string_view kIgesGlobalNumbers = "16,38,6,99,15,";
inline constexpr std::string_view kIgesGlobalUnits = ",1.0,2,";
inline constexpr std::string_view kIgesGlobalUnitName = "MM";
inline constexpr std::string_view kIgesGlobalWeights = ",32767,3.2767D1,";
inline constexpr std::string_view kIgesGlobalResolution = ",1.0D-8,";
inline constexpr std::string_view kIgesAuthor = "Pelki";
inline constexpr std::string_view kIgesOrganisation = "TALVORN";
inline constexpr std::string_view kIgesGlobalEnd = ",4,0;";
inline constexpr int kIgesMembersPerGroup = 12;
inline constexpr std::size_t kIgesLabelWidth = 8;
// CAD colour number 0..15 to IGES colour number; any other colour gives 0.
inline constexpr int kIgesColourTable[16] = {0, 2, 5, 3, 7, 4, 6, 0, 8, 10, 11, 12, 13, 14, 15, 1};

// --- Plotting program -----------------------------------------------------------------

// A composed command line longer than this goes into a batch file; typed lines and
// directories are never cut.
inline constexpr std::size_t kPlotLineMax = 60;
inline constexpr std::string_view kPlotFileStem = "KARVENO";
inline constexpr std::string_view kPlotFileExt = ".DXF";
inline constexpr std::string_view kPlotFormatCodes[5] = {"HPL", "PS", "PLT", "PL2", "ART"};
inline constexpr std::string_view kPlotDefaultDir = "C:\\KARVENO\\";
inline constexpr std::string_view kPlotTooLong =
    "Kommandozeile zu lang, Es wird eine Batch-Datei erzeugt.";
inline constexpr std::string_view kPlotBatchPrompt = "Name der Batch-Datei (ohne .BAT)";
inline constexpr std::uint16_t kHelpPlotBatch = 2170;
