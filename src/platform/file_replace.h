// Whole-file reads and crash-safe whole-file replacement.
#pragma once

#include <string>

enum class FileReadResult { Ok, Missing, Error };

// Reads the whole file into `bytes`. A file that does not exist is Missing
// (and `bytes` empty); anything else that stops the read is Error.
FileReadResult ReadWholeFile(const std::string& path, std::string& bytes);

// Makes `bytes` the file's whole content. The new content goes to a temporary
// file in the same folder, is flushed to the disk and renamed over the old
// file, so a failure leaves the old file as it was. Only where no temporary
// file can be made there is the file rewritten in place. A symbolic link is
// followed and its target replaced. False when the content could not be
// stored; errno tells why.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);
