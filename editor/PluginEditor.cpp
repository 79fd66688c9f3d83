#include "editor/LineThickness.h"

float lineThickness = 1.0f;
float halfLineThickness = 1.0f;
