// The sample card, built into the tool so that it plays one without a file.
#pragma once

namespace simunit {

extern const char* const kSampleCard;

}  // namespace simunit
