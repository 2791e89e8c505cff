#include "PlaybackLink.h"
