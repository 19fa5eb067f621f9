#!/usr/bin/env python3
"""Slow clients against a correction service on loopback, while one normal client checks.

`--slow N` connections, spread over loopback addresses 127.0.1.1, 127.0.1.2, ... at `--per-address`
each, start a check and then send one byte of it a second, never finishing; each one the service
closes is opened again at once. Meanwhile a normal client on 127.0.0.1 sends a whole check on a new
connection every `--interval` seconds and waits up to `--timeout` seconds for the answer. Prints how
many of the normal checks were answered, and their latency."""

import argparse
import asyncio
import json
import statistics
import time

HEAD = ("POST /v1/correct/text HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "X-Clarivo-Client: linux/0.1.0\r\nX-Clarivo-Install: {install}\r\nContent-Length: {length}\r\n\r\n")


def check(install: str) -> bytes:
    body = json.dumps({"text": "I recieved teh package yesterday.", "targetLanguage": "en",
                       "explainLanguage": "en", "tone": "natural"}).encode()
    return HEAD.format(install=install, length=len(body)).encode() + body


async def trickle(port: int, source: str, stop: float, opened: list) -> None:
    request = check("slow")
    while time.monotonic() < stop:
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port, local_addr=(source, 0))
        except OSError:
            await asyncio.sleep(1)
            continue
        opened[0] += 1
        try:
            for byte in request[:-1]:
                if time.monotonic() >= stop:
                    break
                writer.write(bytes([byte]))
                await writer.drain()
                # A closed connection shows as end of input or an error on the next write.
                try:
                    if await asyncio.wait_for(reader.read(1), timeout=1.0) == b"":
                        break
                except asyncio.TimeoutError:
                    pass
        except OSError:
            pass
        finally:
            writer.close()


async def normal(port: int, interval: float, timeout: float, stop: float, latencies: list, failures: list):
    request = check("normal")
    while time.monotonic() < stop:
        started = time.monotonic()
        try:
            async def exchange():
                reader, writer = await asyncio.open_connection("127.0.0.1", port)
                writer.write(request)
                await writer.drain()
                status = (await reader.readline()).split()
                writer.close()
                return status[1] if len(status) > 1 else b"none"
            status = await asyncio.wait_for(exchange(), timeout=timeout)
            if status == b"200":
                latencies.append(time.monotonic() - started)
            else:
                failures.append(status.decode())
        except (OSError, asyncio.TimeoutError) as error:
            failures.append(type(error).__name__)
        await asyncio.sleep(max(0.0, interval - (time.monotonic() - started)))


async def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--slow", type=int, default=4200)
    parser.add_argument("--per-address", type=int, default=100)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--warm-up", type=float, default=15, help="seconds the slow clients have first")
    parser.add_argument("--interval", type=float, default=0.25)
    parser.add_argument("--timeout", type=float, default=5)
    options = parser.parse_args()

    stop = time.monotonic() + options.warm_up + options.seconds
    opened = [0]
    slow = []
    for index in range(options.slow):
        address = index // options.per_address
        source = f"127.0.{1 + address // 254}.{1 + address % 254}"
        slow.append(asyncio.create_task(trickle(options.port, source, stop, opened)))
        if index % 200 == 199:
            await asyncio.sleep(0.05)
    await asyncio.sleep(max(0.0, options.warm_up - 0.05 * options.slow / 200))
    latencies, failures = [], []
    await normal(options.port, options.interval, options.timeout, stop, latencies, failures)
    for task in slow:
        task.cancel()
    await asyncio.gather(*slow, return_exceptions=True)

    sent = len(latencies) + len(failures)
    print(f"slow connections opened: {opened[0]} (from {options.slow} clients)")
    print(f"normal checks: {sent} sent, {len(latencies)} answered 200, {len(failures)} not"
          + (f" ({', '.join(sorted(set(failures)))})" if failures else ""))
    if latencies:
        latencies.sort()
        p95 = latencies[min(len(latencies) - 1, int(0.95 * len(latencies)))]
        print(f"normal latency: p50 {statistics.median(latencies) * 1000:.1f} ms, p95 {p95 * 1000:.1f} ms, "
              f"max {latencies[-1] * 1000:.1f} ms")


asyncio.run(main())
