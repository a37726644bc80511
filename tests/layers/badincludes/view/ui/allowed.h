// Includes the layer check lets pass in a ui/ part (it reads this file; nothing compiles it).
#include <QtWidgets/QWidget>

#include "version.h"
#include "view/ui/mapview.h"
