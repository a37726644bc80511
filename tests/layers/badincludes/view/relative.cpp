// Includes the layer check refuses (it reads this file; nothing compiles it).
#include <QString>
#include <QtWidgets/QWidget>

#include "../app/about.h"
#include "ui/mapview.h"
#include "view/walls.h"
