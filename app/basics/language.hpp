#pragma once
// The languages the status window speaks.

namespace vorivaver {

/// `ja`, the window's own Japanese texts, or `en`, the same texts in English at the same places.
enum class Language { ja, en };

}  // namespace vorivaver
