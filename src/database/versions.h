#pragma once
// Comparison of dotted version texts: the four-part record of data versions and the
// three-part check of an installed suite version against a required one.
#include <string>

namespace zel {

struct TVersionRec {
  int major = 0;
  int minor1 = 0;
  int minor2 = 0;
  int fourth = 0;
  std::string text = "0.0.0.0";
};

// Splits text at "." (and line breaks) and takes the first four parts as integers (0 for
// a part that is not a number); text becomes the record's text.
TVersionRec ParseVersion(const std::string& text);
// Compare major, minor1, minor2 in that order; the fourth part does not count.
bool IsVersionNewer(const TVersionRec& a, const TVersionRec& b);
bool IsVersionAtLeast(const TVersionRec& a, const TVersionRec& b);
bool IsVersionNewer(const std::string& a, const std::string& b);
bool IsVersionAtLeast(const std::string& a, const std::string& b);

// The three numbers of a version text of one to three parts ("12" is 12.0.0); a part
// that is not a decimal integer counts as 0; any other number of parts gives 0.0.0.
// Returns false in that last case.
bool VersionParts(const std::string& text, int& major, int& minor, int& release);
// The parts as two-figure groups side by side: "12.0.0" -> 120000, "12.3.15" -> 120315.
int VersionNumber(const std::string& text);
// True when the installed version is above 0.0.0 and not below the required one.
bool VersionCheck(const std::string& installed, const std::string& required);

}  // namespace zel
