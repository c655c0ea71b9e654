// Whole-file reads and crash-safe whole-file replacement.
#pragma once

#include <cstddef>
#include <string>

enum class FileReadResult { Ok, Missing, Error };

// Reads the whole file into `bytes`. A file that does not exist is Missing
// (and `bytes` empty); anything else that stops the read is Error: among
// them anything but a regular file (opened without blocking, so a FIFO or a
// device never stalls the caller) and a file larger than `maxBytes`.
FileReadResult ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes);

// Makes `bytes` the file's whole content. The new content goes to an unnamed
// file in the same folder (where the file system has none, a file made as
// PATH.new), is flushed to the disk, linked as PATH.new and renamed over the
// old file, so a failure leaves the old file as it was and a crash at most
// that one name, which the next save replaces. Only where no new file can be
// written there is the file rewritten in place: one write at offset 0, after
// the space for it was secured, of the content laid out so that no line
// crosses a page boundary and a write stopped at one leaves no torn line, and
// padded to at least the old length: padding is blank lines and lines of
// ';' only (an INI comment, which TIniFile drops when it reads the file). A symbolic link is followed and its
// target replaced; the new file keeps the old one's permission bits. An existing file that is not a regular
// one, or whose owner has no write permission, is never written over. False when the content could not be
// stored; errno tells why.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);
