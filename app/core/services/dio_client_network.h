#pragma once

// The classification service's HTTP client holder; its client and base address come with
// initializeDioClientNetwork.
class DioClientNetwork {};
