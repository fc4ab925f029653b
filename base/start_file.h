// The small files read at start (configuration, recent files): read whole, and only when
// they are regular files of a sane size, so that a FIFO, a device or a huge file in their
// place never makes a start wait or grow.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The largest start file read; a larger one is not one of ours.
inline constexpr std::size_t kMaxStartFileBytes = 1u << 20;

// The lines of the file (LF ends a line, the CRs before it are dropped, the last line may lack
// its LF). nullopt when it does not exist or cannot be opened. A file that is no regular
// file, is larger than kMaxStartFileBytes or fails to read is skipped with a message
// (ShowError) naming it and why; nullopt as well.
std::optional<std::vector<std::string>> ReadStartFile(const std::string& path);
