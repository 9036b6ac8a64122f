#pragma once
// What a mission's goal asks for beyond its kill target.

namespace gb {

// Whether mission N's goal also needs `key` (a key picked up or a prisoner freed).
bool needs_key(int mission);

}  // namespace gb
