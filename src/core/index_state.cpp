#include "core/index_state.h"

IndexStateRecord IndexState;
