/*
 * Instantiates the battle rules over the key-keeping generator.
 */
#include "battle_key.h"

#include "battle_impl.h"

namespace tarvela {

// The header's extern template links against this.
template class TBattleT<TKeyedRandom>;

}  // namespace tarvela
