// What a file holds, judged by its name, and the colour each kind is drawn in.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class FileKind : uint8_t {
  kPicture,
  kVideo,
  kAudio,
  kArchive,  // archives, packages and disk images
  kDocument,
  kSourceCode,
  kProgram,  // programs and libraries
  kOther,
};

inline constexpr int kFileKindCount = 8;
inline constexpr std::array<FileKind, kFileKindCount> kAllFileKinds = {
    FileKind::kPicture,  FileKind::kVideo,      FileKind::kAudio,   FileKind::kArchive,
    FileKind::kDocument, FileKind::kSourceCode, FileKind::kProgram, FileKind::kOther,
};

// By the extension, case-insensitively (libc.so.6 is a library, a.tar.gz an
// archive); a file without one is a program in a directory named bin or sbin.
FileKind FileKindOf(std::string_view name, std::string_view parentName);

// 0xRRGGBB. Saturated and of a middle lightness, at least 20 degrees of hue
// apart, "other" a neutral grey; every one light enough that the treemap's
// near-black frame stands out against its darkest shade.
uint32_t FileKindColor(FileKind kind);
