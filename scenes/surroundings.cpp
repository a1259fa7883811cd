#include "scenes/surroundings.h"

namespace scenes {

engine::SingleInstance<Surroundings> Surroundings::Instance;

}  // namespace scenes
