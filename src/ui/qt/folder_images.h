// The 16 x 16 pictures of the tree view's lines, drawn by the program.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <cstdint>

inline constexpr int kFolderImageCount = 31;
inline constexpr int kImageHardDisk = 0;
inline constexpr int kImageFloppy = 1;
inline constexpr int kImageNetwork = 2;
inline constexpr int kImageCdRom = 3;
inline constexpr int kImageRamDisk = 4;
inline constexpr int kImageClosedFolder = 5;
inline constexpr int kImageBlankPage = 6;
inline constexpr int kImageOpenFolder = 7;
// A file with slice i of the pie: kImageSlicePage + i; a directory:
// kImageSliceFolder + i (i = 0..9).
inline constexpr int kImageSlicePage = 8;
inline constexpr int kImageSliceFolder = 18;
// A directory that could not be listed: the closed folder with a red mark.
inline constexpr int kImageUnreadableFolder = 28;
// An entry the user's exclusions left unread: grey, with a grey bar across.
inline constexpr int kImageExcludedFolder = 29;
inline constexpr int kImageExcludedPage = 30;

// The picture of a directory's line that is not the current directory.
int ClosedFolderImage(uint32_t attr);
// The picture of a file's line.
int PageImage(uint32_t attr);

// The ten slice colours, in slice order.
QColor SliceColour(int slice);

// Picture `index` (0..30); a null pixmap for any other index.
QPixmap FolderImage(int index);

// The picture as an icon that looks the same when its line is selected (a
// line's picture and selected picture are always one).
QIcon FolderIcon(int index);

// The picture of a drive's root line for a drive type code.
int RootImageForDriveType(uint32_t driveType);
