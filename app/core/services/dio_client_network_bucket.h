#pragma once

// The upload gateway's HTTP client holder; its client comes with initializeBucketDioClientNetwork.
class DioClientNetworkBucket {};
