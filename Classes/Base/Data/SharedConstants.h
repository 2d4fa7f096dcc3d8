#pragma once
// Constants that the client and the local test servers must share: the
// substitution of TextUtil::strEnc and the stored key texts. They are chosen once
// here and nowhere else; changing any of them makes existing settings files
// unreadable and breaks the connection to servers built with the old values.
//
// The keys only keep files and frames from being readable at a glance; they
// protect nothing from a determined reader.

#include <cstddef>
#include <string>

namespace SharedConstants {

// ---- TextUtil::strEnc substitution ---------------------------------------------
// Over the 63 characters a-z, A-Z, 0-9 and '.', the substitution is one-to-one
// and lands on those same 63 characters, so two different texts never scramble
// to the same text and every other byte (kept as it is) stays distinct too.
// The images of a-z are lower-case letters, of A-Z upper-case letters and one
// full stop, of 0-9 digits; the full stop becomes the one upper-case letter
// that no table uses.

// Images of 'a'..'z', 'A'..'Z' and '0'..'9' (26, 26 and 10 characters).
const std::string& lowerTable();
const std::string& upperTable();
const std::string& digitTable();
// Image of a full stop at byte `position` of the text. The same letter at
// every position: any letter that varied with the position would coincide,
// somewhere, with the image of another character.
char fullStopChar(std::size_t position);
// The whole substitution of one byte at a position (other bytes unchanged).
char substitute(char c, std::size_t position);

// ---- Stored key texts --------------------------------------------------------
// Each is a stored text; the key actually used is TextUtil::strEnc of it, built at
// each use by the scrambler.

// 8-character text of the game-server frame key. Frames are scrambled with
// TextUtil::xorEncDec(body, length, gameFrameKey(), true): the 8 bytes XORed,
// repeating, over each body are TextUtil::strEnc(gameFrameKey()).
const std::string& gameFrameKey();

// 9-character key text of the scrambled settings store ("userdata.json"),
// used with the text form TextUtil::xorEncDec(value, settingsStoreKey()), which
// substitutes it first.
const std::string& settingsStoreKey();

// Operations (HTTP) key: the decimal text ("%d") of a fixed four-digit number,
// four ASCII digits, used as it stands.
int operationsKeyNumber();
const std::string& operationsKey();

} // namespace SharedConstants
