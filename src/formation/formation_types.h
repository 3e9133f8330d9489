// The formation kit's enumerations and the number format of its "FLAG: " messages.
#pragma once
#include <string>

#include "core/field_types.h"

namespace game {

// Every enumeration is stored and compared as a 32-bit signed integer with these values; scene data
// names them by member. A value outside the members can only come from code (the kit checks for it).
IW_ENUM(AgentType, Leader = 0, Follower = 1, VirtualLeader = 2)
IW_ENUM(FlrBehaviourType, Normal = 1, Wavey = 2, RandSpeed = 3, Offset = 4)
IW_ENUM(LdrBehaviourType, Normal = 0, Virtual = 1)
IW_ENUM(SpawnMethod, Block = 0, Diamond = 1, Circle = 2, Border = 3)
IW_ENUM(PosType, Unset = 0, Path = 1, Formation = 2)
IW_ENUM(PFEStatus, Form = -1, Empty = 0, Taken = 1, Obstr = 2)

// Numbers in the kit's messages: the shortest decimal form that reads back as the same float
// ("1.1", "5", "-0.5", "1e+20").
std::string flag_number(float value);
std::string flag_number(int value);

// Counts kept in float vectors are used as integers truncated toward zero; a value beyond the int32
// range (or not a number) saturates instead of being undefined.
int truncate_count(float value);

}  // namespace game
