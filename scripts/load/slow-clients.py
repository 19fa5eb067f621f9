#!/usr/bin/env python3
"""Slow clients against a correction service on loopback, while one normal client checks.

`--slow N` connections, spread over loopback addresses 127.0.1.1, 127.0.1.2, ... at `--per-address`
each, start a check and then send one byte of it a second, never finishing; each one the service
closes is opened again at once. Meanwhile a normal client on 127.0.0.1, in a process of its own so
that the slow ones do not hold up its measurement, sends a whole check on a new connection every
`--interval` seconds and waits up to `--timeout` seconds for the answer. Prints how many of the
normal checks were answered, and their latency."""

import argparse
import asyncio
import json
import multiprocessing
import statistics
import time

HEAD = ("POST /v1/correct/text HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "X-Clarivo-Client: linux/0.1.0\r\nX-Clarivo-Install: {install}\r\nContent-Length: {length}\r\n\r\n")


def check(install: str) -> bytes:
    body = json.dumps({"text": "I recieved teh package yesterday.", "targetLanguage": "en",
                       "explainLanguage": "en", "tone": "natural"}).encode()
    return HEAD.format(install=install, length=len(body)).encode() + body


async def trickle(port: int, source: str, stop: float, opened) -> None:
    request = check("slow")
    while time.monotonic() < stop:
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port, local_addr=(source, 0))
        except OSError:
            await asyncio.sleep(1)
            continue
        opened.value += 1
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


async def slow_clients(port: int, count: int, per_address: int, stop: float, opened) -> None:
    tasks = []
    for index in range(count):
        address = index // per_address
        source = f"127.0.{1 + address // 254}.{1 + address % 254}"
        tasks.append(asyncio.create_task(trickle(port, source, stop, opened)))
        if index % 200 == 199:
            await asyncio.sleep(0.05)
    await asyncio.gather(*tasks, return_exceptions=True)


def run_slow_clients(port: int, count: int, per_address: int, stop: float, opened) -> None:
    asyncio.run(slow_clients(port, count, per_address, stop, opened))


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--slow", type=int, default=4200)
    parser.add_argument("--per-address", type=int, default=100)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--warm-up", type=float, default=15, help="seconds the slow clients have first")
    parser.add_argument("--interval", type=float, default=0.25)
    parser.add_argument("--timeout", type=float, default=5)
    options = parser.parse_args()

    # time.monotonic() is the same clock in both processes.
    stop = time.monotonic() + options.warm_up + options.seconds
    opened = multiprocessing.Value("l", 0)
    slow = multiprocessing.Process(target=run_slow_clients,
                                   args=(options.port, options.slow, options.per_address, stop, opened))
    slow.start()
    time.sleep(options.warm_up)
    latencies, failures = [], []
    asyncio.run(normal(options.port, options.interval, options.timeout, stop, latencies, failures))
    slow.join(timeout=options.timeout + 5)
    if slow.is_alive():
        slow.terminate()
        slow.join()

    sent = len(latencies) + len(failures)
    print(f"slow connections opened: {opened.value} (from {options.slow} clients, {options.per_address} an address)")
    print(f"normal checks: {sent} sent, {len(latencies)} answered 200, {len(failures)} not"
          + (f" ({', '.join(sorted(set(failures)))})" if failures else ""))
    if latencies:
        latencies.sort()
        p95 = latencies[min(len(latencies) - 1, int(0.95 * len(latencies)))]
        print(f"normal latency: p50 {statistics.median(latencies) * 1000:.1f} ms, p95 {p95 * 1000:.1f} ms, "
              f"max {latencies[-1] * 1000:.1f} ms")


if __name__ == "__main__":
    main()
