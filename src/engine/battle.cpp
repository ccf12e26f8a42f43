#include "battle_impl.h"

namespace tarvela {

template class TBattleT<TRandom>;

}  // namespace tarvela
