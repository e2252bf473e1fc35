#pragma once
// Every data class of the paint data model.

#include "paintdata/DataActions.h"
#include "paintdata/DataBrushes.h"
#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataColors.h"
#include "paintdata/DataDecalHits.h"
#include "paintdata/DataDocuments.h"
#include "paintdata/DataForward.h"
#include "paintdata/DataLayers.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataSources.h"
#include "paintdata/DataStrokes.h"
#include "paintdata/DataTweaks.h"
