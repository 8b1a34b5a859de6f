#include "staticviewer.h"
