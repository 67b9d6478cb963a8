// The rules every run of the sweep must keep, checked on what the run left:
// its standard error and the log's bytes. Each check returns what it found
// wrong, empty when nothing.
#pragma once

#include <string>
#include <vector>

// Standard error as captured (CR LF line ends) holds only the message
// catalogue's texts and the command's usage text, each whole. A text may lack
// its line end: the line feed is a write of its own, which can fail alone.
std::string StrayErrorText(const std::string& err, const std::vector<std::string>& allowedTexts);

// Every line of `bytes` is one whole record: it begins with a record's time
// stamp and ends with CR LF, and holds no other line break.
std::string NotWholeRecords(const std::string& bytes);

// The log after a run, against the log before it. `kept` is what the run
// must keep of it (the log less a torn last line it may cut off, or with a
// foreign last line it may end with CR LF). Allowed are: the log as it was;
// `kept`, its line end if it gains one, then whole records; or, after a
// rotation, a backup that is `kept` (and its line end) and a log of whole
// records. Anything else lost or broken a record.
std::string LostOrBrokenRecords(const std::string& before, const std::string& kept, bool keptGetsLineEnd,
                                const std::string& log, const std::string& backup);
