# The program alone: built by scripts/release.sh --image from dist/image/,
# which holds the self-contained program and a certificate bundle.
#   podman run --rm -v "$PWD:/work" -e MARROWLAKE_API_TOKEN marrowlake-cli:1.0.0 test get --test-ids 1
FROM scratch
COPY marrowlake-cli /usr/bin/marrowlake-cli
COPY ca-certificates.crt /etc/ssl/certs/ca-certificates.crt
WORKDIR /work
ENV HOME=/work
ENTRYPOINT ["/usr/bin/marrowlake-cli"]
